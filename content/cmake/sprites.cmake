# The demo actors' sprite sheets, the demo items' and landforms' pictures and the demo signs'
# icons, drawn at build time by texture-gen, in d100.bin beside the scripts of d400.bin that name
# them, and the player layer's turn arrows. Layouts: tools/texture-gen/ActorSheets.h, ItemPictures.h,
# LandformPictures.h and HudPictures.h. The ".tga" pictures are written as TGA.
set(sprite_dir "${CMAKE_BINARY_DIR}/generated/Sprite")
foreach(entry "actor-player|Actor/Player/PLYR/Body.png" "actor-moss|Actor/Enemy/MOSS/MOSS01/Body.png"
              "actor-moss-big|Actor/Enemy/MOSS/MOSS02/Body.png"
              "actor-lollop|Actor/Enemy/LOLP/LOLP01/Body.png"
              "actor-glerm|Actor/Enemy/GLRM/GLRM01/Body.png"
              "item-weapon|Item/Weapon/110011/Item.png" "item-shield|Item/Shield/120011/Item.png"
              "item-amulet|Item/Amulet/100011/Item.png" "item-amulet-plain|Item/Amulet/100211/Item.png"
              "item-cake|Item/Cake/100/Item.png" "item-drug|Item/Drug/300/Item.png"
              "item-failure|Item/Drug/20001/Item.png" "item-hollow|Item/Hollow/Hollow.tga"
              "item-herb-red|Item/Material/10102/Item.png" "item-herb-yellow|Item/Material/10103/Item.png"
              "item-powder|Item/Material/10501/Item.png" "item-keepsake|Item/Bonus/1098/Item.png"
              "item-gold|Item/Money/900/Item.png" "item-knife|Item/Throw/800/Item.png"
              "landform-stairs|Landform/Stairs/Down/Stairs.png"
              "hud-arrow4|HUD/Arrow4.tga" "hud-arrow8|HUD/Arrow8.tga"
              "sign-018|Sign/018/Icon.png" "sign-057|Sign/057/Icon.png"
              "sign-059|Sign/059/Icon.png" "sign-068|Sign/068/Icon.png" "sign-103|Sign/103/Icon.png"
              "sign-104|Sign/104/Icon.png" "sign-116|Sign/116/Icon.png" "sign-122|Sign/122/Icon.png"
              "sign-126|Sign/126/Icon.png" "sign-165|Sign/165/Icon.png")
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 archive_path)
  set(output "${sprite_dir}/${archive_path}")
  get_filename_component(output_dir "${output}" DIRECTORY)
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}"
    COMMAND texture-gen ${name} "${output}"
    DEPENDS texture-gen
    COMMENT "Drawing ${archive_path}"
    VERBATIM)
  tavrin_content_generated(ARCHIVE d100.bin PATH "${archive_path}" FILE "${output}" DEPENDS "${output}")
endforeach()
