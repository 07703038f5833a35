/*
 * Finds a program by joining the running executable's folder, the given name and the platform's
 * suffix for executables.
 */
#include "scratch/built_program.hpp"

#include "platform/folders.hpp"
#include "scratch/scratch_folder.hpp"

namespace quorvine::standin {

Path built_program(std::string_view name) {
    const Path folder = or_throw(platform::executable_path()).parent_path();
    return with_suffix(folder / to_path(name), platform::executable_suffix);
}

} // namespace quorvine::standin
