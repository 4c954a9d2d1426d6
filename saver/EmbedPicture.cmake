# cmake -DINPUT=picture.ppm -DOUTPUT=source.cpp -DWIDTH=w -DHEIGHT=h -DNAME=symbol -P EmbedPicture.cmake
# Writes a C++ source that defines `const unsigned char Saver::NAME[]`: the
# pixels (rows top first, red, green, blue) of a binary PPM picture of the
# given size whose largest value is 255, as tools/make-saver-art.sh writes it.
set(header "P6\n${WIDTH} ${HEIGHT}\n255\n")
string(LENGTH "${header}" header_length)
math(EXPR pixel_bytes "${WIDTH} * ${HEIGHT} * 3")
file(READ "${INPUT}" head LIMIT ${header_length})
file(SIZE "${INPUT}" size)
math(EXPR expected_size "${header_length} + ${pixel_bytes}")
if(NOT head STREQUAL header OR NOT size EQUAL expected_size)
  message(FATAL_ERROR "${INPUT} is not a ${WIDTH} x ${HEIGHT} binary PPM picture with values up to 255")
endif()
file(READ "${INPUT}" hex OFFSET ${header_length} HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
  "// Made from ${input_name} by EmbedPicture.cmake; do not edit.\n"
  "namespace Saver {\n"
  "extern const unsigned char ${NAME}[${pixel_bytes}];\n"
  "const unsigned char ${NAME}[${pixel_bytes}] = {\n    ${bytes}\n};\n"
  "}  // namespace Saver\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
