# Lets a test, benchmark or tool compile against the plug-in's shared code with exactly its JUCE
# settings, and link it, without compiling any JUCE module again.
function (quenby_use_shared_code target)
    target_link_libraries (${target} PRIVATE Quenby)
    target_include_directories (${target} PRIVATE $<TARGET_PROPERTY:Quenby,INCLUDE_DIRECTORIES>)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Quenby,COMPILE_DEFINITIONS>)
endfunction()
