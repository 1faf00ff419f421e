# cmake -DIN=FILE -DOUT=FILE.cpp -DNAME=Function -P EmbedCatalog.cmake
# Writes a C++ source whose function NAME() returns FILE's bytes, so that a compiled message
# catalog travels inside the program and never has to be found on disk.
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE "${OUT}.new" "// Made by cmake/EmbedCatalog.cmake from ${IN}; not to be edited.
#include \"base/catalogs.h\"

namespace ostrel {
namespace {
const char kBytes[] = {
  ${bytes}'\\0'};
}  // namespace

std::string_view ${NAME}() { return {kBytes, sizeof kBytes - 1}; }

}  // namespace ostrel
")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
