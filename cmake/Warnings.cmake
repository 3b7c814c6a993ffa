# `quenby_warnings`: the warnings every target of ours is built with. With the framework found,
# they are its recommended set; a build of the engine on its own, without the framework, gets the
# usual strict set of its compiler.

if (NOT TARGET quenby_warnings)
    add_library (quenby_warnings INTERFACE)

    if (TARGET juce::juce_recommended_warning_flags)
        target_link_libraries (quenby_warnings INTERFACE juce::juce_recommended_warning_flags)
    elseif (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options (quenby_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wsign-conversion)
    endif()
endif()
