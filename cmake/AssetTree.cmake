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

# Everything else comes from tools/assetgen, in one run: models, normal maps, textures, sky, sounds.
set(VERDAXIS_GENERATED_ASSETS
    Models/Rock1/Rock3.obj Models/Rock1/Rock3.mtl Models/Rock1/misc01n.jpg
    Models/Rock1/Rock2.obj Models/Rock1/Rock2.mtl Models/Rock1/NormalMap.jpg
    Models/rock/cylinder1.obj Models/rock/cylinder1.mtl Models/rock/paving02n.jpg
    Models/rock/rock.obj Models/rock/rock.mtl Models/rock/stone10n.jpg
    Models/IceBlock/iceBlock.obj Models/IceBlock/iceBlock.mtl Models/IceBlock/Killer_Frost_Ice_Block_N.tga
    Models/powerUp2.dae
    Models/plant.obj Models/plant.mtl Models/plant_leaf.jpg
    Models/flower2.obj Models/flower2.mtl
    Models/lightsaber2.obj Models/lightsaber2.mtl
    Models/robot_no_arm2.obj Models/robot_no_arm2.mtl
    Models/right_arm2.obj Models/right_arm2.mtl
    Models/left_arm2.obj Models/left_arm2.mtl
    Models/skybox/pink_planet_neg_x.tga Models/skybox/pink_planet_pos_x.tga
    Models/skybox/pink_planet_pos_y.tga Models/skybox/pink_planet_neg_y.tga
    Models/skybox/pink_planet_pos_z.tga Models/skybox/pink_planet_neg_z.tga
    music/Background.mp3 music/LSClash.mp3 music/Energy.mp3 music/Jump.mp3 music/LSTurnOn.mp3)
list(TRANSFORM VERDAXIS_GENERATED_ASSETS PREPEND ${VERDAXIS_ASSET_DIR}/ OUTPUT_VARIABLE _verdaxis_generated_outputs)
add_custom_command(OUTPUT ${_verdaxis_generated_outputs}
    COMMAND assetgen ${VERDAXIS_ASSET_DIR}
    DEPENDS assetgen
    COMMENT "Generating the asset tree" VERBATIM)

add_custom_target(verdaxis_assets ALL
    DEPENDS ${_verdaxis_shader_outputs} ${VERDAXIS_ASSET_DIR}/ttf_Fonts/arial.ttf ${_verdaxis_generated_outputs})
add_dependencies(verdaxis verdaxis_assets)
