# cmake -DICOTOOL=icotool -DOUTPUT=quenby.ico -DIMAGES="a.png;b.png" -P AssembleIcon.cmake
#
# Assembles square PNG images, one per size and each at most 256 pixels wide, into a Windows .ico
# with icotool: 32-bit entries, the 256-pixel one stored as the PNG itself, as Windows expects for
# that size. Art that cannot be an icon fails the build with a message, and no icon is written.

function (fail message)
    message (FATAL_ERROR "AssembleIcon.cmake: ${message}")
endfunction()

set (small "")
set (large "")

foreach (image IN LISTS IMAGES)
    if (NOT EXISTS "${image}")
        fail ("${image} does not exist")
    endif()

    # A PNG file starts with its signature and then the IHDR chunk: width and height, big-endian.
    file (READ "${image}" header LIMIT 24 HEX)
    if (NOT header MATCHES "^89504e470d0a1a0a0000000d49484452")
        fail ("${image} is not a PNG file")
    endif()
    string (SUBSTRING "${header}" 32 8 width_hex)
    string (SUBSTRING "${header}" 40 8 height_hex)
    math (EXPR width "0x${width_hex}")
    math (EXPR height "0x${height_hex}")

    if (NOT width EQUAL height)
        fail ("${image} is ${width} x ${height}, not square")
    elseif (width GREATER 256)
        fail ("${image} is ${width} pixels wide, more than an icon holds (256)")
    elseif (width EQUAL 256)
        list (APPEND large "${image}")
    else()
        list (APPEND small "${image}")
    endif()
endforeach()

set (arguments "")
foreach (image IN LISTS small)
    list (APPEND arguments "${image}")
endforeach()
foreach (image IN LISTS large)
    list (APPEND arguments "--raw=${image}")
endforeach()

set (partial "${OUTPUT}.partial")
file (REMOVE "${partial}")
execute_process (COMMAND "${ICOTOOL}" --create --bit-depth=32 "--output=${partial}" ${arguments}
    RESULT_VARIABLE result ERROR_VARIABLE errors)

if (NOT result EQUAL 0)
    file (REMOVE "${partial}")
    fail ("icotool failed: ${errors}")
endif()

file (RENAME "${partial}" "${OUTPUT}")
