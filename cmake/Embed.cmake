# Writes the source file behind quorvine_embed().

# Eight bytes to a match, since the number of matches decides how long this takes.
function(read_escaped path size out)
    math(EXPR whole "${size} / 8 * 16")
    file(READ ${path} hex HEX)
    string(SUBSTRING "${hex}" 0 ${whole} front)
    string(SUBSTRING "${hex}" ${whole} -1 rest)
    string(REGEX REPLACE "(..)(..)(..)(..)(..)(..)(..)(..)"
        [[\\x\1\\x\2\\x\3\\x\4\\x\5\\x\6\\x\7\\x\8]] front "${front}")
    string(REGEX REPLACE "(..)" [[\\x\1]] rest "${rest}")
    set(${out} "${front}${rest}" PARENT_SCOPE)
endfunction()

foreach(folder ${FOLDERS})
    file(GLOB_RECURSE found RELATIVE ${folder} ${folder}/*)
    foreach(name ${found})
        set(path_of_${name} ${folder}/${name})
    endforeach()
    list(APPEND names ${found})
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)

foreach(name ${names})
    file(SHA256 ${path_of_${name}} digest)
    file(SIZE ${path_of_${name}} size)
    if(NOT stored_${digest})
        set(stored_${digest} TRUE)
        read_escaped(${path_of_${name}} ${size} bytes)
        string(APPEND contents "constexpr char bytes_${digest}[] = \"${bytes}\";\n")
    endif()
    string(APPEND entries "    {\"${name}\", {bytes_${digest}, ${size}}},\n")
endforeach()

string(REGEX MATCH "^(.*)::([^:]*)$" unused ${FUNCTION})
file(WRITE ${OUTPUT} "#include \"base/embedded.hpp\"
namespace ${CMAKE_MATCH_1} {
namespace {
${contents}constexpr quorvine::EmbeddedFile files[] = {
${entries}};
}
quorvine::EmbeddedFiles ${CMAKE_MATCH_2}() { return files; }
}
")
