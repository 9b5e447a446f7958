# Lays out the asset tree under ${CMAKE_BINARY_DIR}/Verdaxis: the GLSL sources copied from the
# source tree, the font copied from fonts-liberation2, everything else written by tools/assetgen.

set(VERDAXIS_ASSET_DIR ${CMAKE_BINARY_DIR}/Verdaxis)
set(VERDAXIS_FONT_SOURCE /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf)

set(VERDAXIS_SHADER_FILES
    TextureShader.vertex TextureShader.fragment
    ColorShader.vertex ColorShader.fragment
    Skybox.vertex Skybox.fragment
    TextShader.vertex TextShader.fragment
    DepthMapShader.vertex DepthMapShader.fragment
    GlowShader.vertex GlowShader.fragment
    PostProcessing.vertex PostProcessing.fragment Horizentrale_Gauss.fragment
    NormalMappingShader.vertex NormalMappingShader.fragment
    ShadowShader.vertex ShadowShader.fragment)
set(_verdaxis_shader_outputs)
foreach(_name IN LISTS VERDAXIS_SHADER_FILES)
    set(_source ${CMAKE_SOURCE_DIR}/Verdaxis/Shader/${_name})
    set(_output ${VERDAXIS_ASSET_DIR}/Shader/${_name})
    add_custom_command(OUTPUT ${_output}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_source} ${_output}
        DEPENDS ${_source} VERBATIM)
    list(APPEND _verdaxis_shader_outputs ${_output})
endforeach()

add_custom_command(OUTPUT ${VERDAXIS_ASSET_DIR}/ttf_Fonts/arial.ttf
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VERDAXIS_FONT_SOURCE} ${VERDAXIS_ASSET_DIR}/ttf_Fonts/arial.ttf
    DEPENDS ${VERDAXIS_FONT_SOURCE} VERBATIM)

add_custom_target(verdaxis_assets ALL
    DEPENDS ${_verdaxis_shader_outputs} ${VERDAXIS_ASSET_DIR}/ttf_Fonts/arial.ttf)
add_dependencies(verdaxis verdaxis_assets)
