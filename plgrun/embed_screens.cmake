# cmake -DIN=file -DOUT=file.cpp -DNAME=symbol -P embed_screens.cmake
# Writes the bytes of IN as a C++ array NAME (and NAME_Size) in namespace plgrun.
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n  " bytes "${bytes}")
file(WRITE ${OUT}.tmp "// Made by the build from ${IN}.\n#include <cstddef>\n#include <cstdint>\n\nnamespace plgrun {\n"
     "extern const uint8_t ${NAME}[];\nextern const std::size_t ${NAME}_Size;\n"
     "const uint8_t ${NAME}[] = {\n  ${bytes}\n};\nconst std::size_t ${NAME}_Size = ${size};\n}  // namespace plgrun\n")
file(RENAME ${OUT}.tmp ${OUT})
