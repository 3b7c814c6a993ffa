# The plug-in's art, embedded as its own small static library `QuenbyArt`, which the pedal face
# links. JUCE's generator names each resource after its file: "panel@2x.png" becomes panel2x_png and
# "art.json" art_json; the art store reads piece, density and type back from those names. The
# order below is the order of the resource table.

set (QUENBY_ART_FILES
    "${PROJECT_SOURCE_DIR}/art/art.json"
    "${PROJECT_SOURCE_DIR}/art/footswitchDown@1x.png"
    "${PROJECT_SOURCE_DIR}/art/footswitchDown@2x.png"
    "${PROJECT_SOURCE_DIR}/art/lamp@1x.png"
    "${PROJECT_SOURCE_DIR}/art/lamp@2x.png"
    "${PROJECT_SOURCE_DIR}/art/lever@1x.png"
    "${PROJECT_SOURCE_DIR}/art/lever@2x.png"
    "${PROJECT_SOURCE_DIR}/art/leverClip@1x.png"
    "${PROJECT_SOURCE_DIR}/art/leverClip@2x.png"
    "${PROJECT_SOURCE_DIR}/art/panel@1x.png"
    "${PROJECT_SOURCE_DIR}/art/panel@2x.png"
    "${PROJECT_SOURCE_DIR}/art/slotFront@1x.png"
    "${PROJECT_SOURCE_DIR}/art/slotFront@2x.png"
    "${PROJECT_SOURCE_DIR}/art/quenbyBrush@1x.png"
    "${PROJECT_SOURCE_DIR}/art/quenbyBrush@2x.png"
    "${PROJECT_SOURCE_DIR}/art/quenbyBrushMask@1x.png"
    "${PROJECT_SOURCE_DIR}/art/quenbyBrushMask@2x.png"
    "${PROJECT_SOURCE_DIR}/common/art/charset.json"
    "${PROJECT_SOURCE_DIR}/common/art/common.json"
    "${PROJECT_SOURCE_DIR}/common/art/logo@1x.png"
    "${PROJECT_SOURCE_DIR}/common/art/logo@2x.png"
    "${PROJECT_SOURCE_DIR}/common/art/logo@3x.png")

juce_add_binary_data (QuenbyArt
    NAMESPACE QuenbyArtData
    HEADER_NAME QuenbyArtData.h
    SOURCES ${QUENBY_ART_FILES})

# The plug-in formats are shared objects, so the embedded bytes must be position independent too.
set_target_properties (QuenbyArt PROPERTIES POSITION_INDEPENDENT_CODE ON)

# JUCE 7.0.5's generator depends only on its list of file names; make an edited image or manifest
# embed again as well.
add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_QuenbyArt/JuceLibraryCode/BinaryData1.cpp"
    APPEND
    DEPENDS ${QUENBY_ART_FILES})
