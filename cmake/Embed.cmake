# Writes the source file behind quorvine_embed().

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
        file(READ ${path_of_${name}} bytes HEX)
        string(REGEX REPLACE "(..)" "\\\\x\\1" bytes "${bytes}")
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
