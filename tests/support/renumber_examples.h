#pragma once

namespace ostrel::test {

// A name, the number's position and the amount typed, and the new name (nullptr: the name has no
// such number). The rule's own test and the command line's both check these, so the window's rule
// and the tool cannot drift apart.
struct RenumberExample {
  const char* name;
  const char* position;
  const char* amount;
  const char* result;
};

inline constexpr RenumberExample kRenumberExamples[] = {
    {"img001.jpg", "1", "1", "img002.jpg"},
    {"img009.jpg", "1", "1", "img010.jpg"},
    {"img099.jpg", "1", "1", "img100.jpg"},
    {"img999.jpg", "1", "1", "img1000.jpg"},
    {"img010.jpg", "1", "-1", "img009.jpg"},
    {"img1.jpg", "1", "25", "img26.jpg"},
    {"2004_05_a.jpg", "1", "1", "2005_05_a.jpg"},
    {"2004_05_a.jpg", "2", "3", "2004_08_a.jpg"},
    {"a1b2c3.txt", "3", "10", "a1b2c13.txt"},
    {"song.mp3", "1", "1", "song.mp4"},
    {"readme.txt", "1", "1", nullptr},
    {"img001.jpg", "2", "1", nullptr},
    {"12", "1", "1", "13"},
    {"img001.jpg", "1", "-2", "img-001.jpg"},
    {"a00000000000000001.txt", "1", "1", "a2.txt"},
};

}  // namespace ostrel::test
