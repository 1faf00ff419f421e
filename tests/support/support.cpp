// Anchor of the shared test-support library; the fixtures live in the files beside it.
