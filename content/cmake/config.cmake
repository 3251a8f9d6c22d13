# The sample settings file beside the archives: ${CMAKE_BINARY_DIR}/data/config.ini, every key
# with its default. It is put there only when the folder has none, so a player's own settings
# survive every build.
set(config_sample "${CMAKE_BINARY_DIR}/generated/config.ini")
file(WRITE "${config_sample}.new" [=[
; Fenmoor settings, read once at start-up. A missing key takes the value shown here.
; Booleans are True or False (exactly so: "true" reads as False).

[BootSetting]
; Start in full-screen mode (F1 switches while playing).
Fullscreen=False
; Window size: 0 = 800x600, 1 = 640x480, 2 = 480x360, 3 = 320x240 (others: 800x600).
WindowSize=0
; Keep the screen saver and display power saving away while the game runs.
ScreenSaverCancel=True
; Use the larger text font.
HighFont=True
; Draw only every (FrameSkip + 1)-th frame.
FrameSkip=0
; Volume of every sound in percent, music and sound effects alike (0 silences them all).
MasterVolumeBGM=50
; The default name of the player character (at most 63 characters).
PlayerName=名無しの巫女

[KeySetting]
; Keyboard key codes of the twelve game keys:
; Up, Right, Down, Left, S, Z, A, X, Q, W, Space, E.
Key-0=120
Key-1=123
Key-2=125
Key-3=122
Key-4=30
Key-5=43
Key-6=29
Key-7=44
Key-8=15
Key-9=16
Key-10=56
Key-11=17
; Game-pad buttons of the same keys; 128 to 131 are the left stick up, right, down, left.
Pad-0=128
Pad-1=129
Pad-2=130
Pad-3=131
Pad-4=0
Pad-5=1
Pad-6=2
Pad-7=3
Pad-8=6
Pad-9=7
Pad-10=9
Pad-11=8

[TwitterSetting]
; Credentials of the posting service: kept in this file only, never shown or logged.
AccessToken=
AccessSecret=
; When to post, and whether to add the hash tag.
TweetOnDead=False
TweetOnCleared=False
TweetOnRetired=False
TweetOnReturned=False
TweetOnMonsterHouse=False
AddHashTag=False
]=])
file(COPY_FILE "${config_sample}.new" "${config_sample}" ONLY_IF_DIFFERENT)
file(REMOVE "${config_sample}.new")

set(config_install_script "${CMAKE_BINARY_DIR}/generated/install-config.cmake")
file(WRITE "${config_install_script}" [=[
if(NOT EXISTS "${DESTINATION}")
  get_filename_component(folder "${DESTINATION}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${SOURCE}" "${DESTINATION}")
endif()
]=])
add_custom_target(content_config ALL
  COMMAND "${CMAKE_COMMAND}" -DSOURCE=${config_sample} -DDESTINATION=${TAVRIN_DATA_DIR}/config.ini
          -P "${config_install_script}"
  DEPENDS "${config_sample}"
  COMMENT "Sample settings file in ${TAVRIN_DATA_DIR}"
  VERBATIM)
