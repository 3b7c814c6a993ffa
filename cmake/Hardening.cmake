# The hardening Debian builds its own packages with, for the Linux binaries: checked buffer
# functions, stack canaries, and a read-only relocation table bound at load time. None of it
# touches floating-point arithmetic, so the sound is unchanged. Sanitizer builds bring their own
# checks and Windows' runtime has none of these, so neither gets them.

if (UNIX AND NOT APPLE AND QUENBY_SANITIZE STREQUAL "" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    add_compile_options (
        "$<$<COMPILE_LANGUAGE:C,CXX>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
    add_link_options (-Wl,-z,relro -Wl,-z,now)
endif()
