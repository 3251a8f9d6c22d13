/*
 * Holds the constant tables that tie an actor ID to its text code and a group number to its span
 * of IDs, plus two membership tests over them. The group codes and the group ranges are parallel
 * tables: one group number indexes both. A test for an actor reads its ID, then looks up the
 * group's range and compares numbers, so no code strings are compared at run time. The tables
 * depend on each other by position alone, so adding or moving an identifier means adjusting the
 * ranges after it.
 */
#include "game/actor/ActorIDs.h"

#include "game/actor/Actor.h"

namespace Fenmoor {

// clang-format off
const char* const kActorIDCodes[kActorIDCount] = {
    "NOBD", "GUID", "KEEP", "PLYR", "SAGE", "SMTH", "BARD", "FERY", "MAYR", "SCRB", "OWL", "BOGL01",
    "BOGL02", "BOGL03", "BOGL04", "BOGL05", "BOGL06", "NEWT01", "NEWT02", "NEWT03", "NEWT04", "TOAD01",
    "TOAD02", "TOAD03", "TOAD04", "TOAD05", "TOAD06", "HERN01", "HERN02", "HERN03", "HERN04", "REED01",
    "REED02", "REED03", "REED04", "REED05", "EEL01", "EEL02", "EEL03", "EEL04", "EEL05", "EEL06", "MIRE01",
    "MIRE02", "MIRE03", "MIRE04", "MIRE05", "MIRE06", "WISP01", "WISP02", "WISP03", "WISP04", "PEAT01",
    "PEAT02", "PEAT03", "PEAT04", "PEAT05", "PEAT06", "SEDG01", "SEDG02", "CRAN01", "CRAN02", "CRAN03",
    "CRAN04", "CRAN05", "CRAN06", "SNIP01", "SNIP02", "SNIP03", "SNIP04", "SNIP05", "SNIP06", "LAMP01",
    "LAMP02", "LAMP03", "LAMP04", "ELF01", "ELF02", "ELF03", "ELF04", "ELF05", "ELF06", "MOTH01", "MOTH02",
    "MOTH03", "MOTH04", "MOTH05", "MOTH06", "GNAT01", "GNAT02", "GNAT03", "GNAT04", "GNAT05", "LEEC01",
    "LEEC02", "SLUG01", "SLUG02", "SLUG03", "SLUG04", "SLUG05", "SLUG06", "SNAL01", "SNAL02", "SNAL03",
    "SNAL04", "SNAL05", "OTTR01", "OTTR02", "OTTR03", "OTTR04", "OTTR05", "VOLE01", "VOLE02", "VOLE03",
    "VOLE04", "VOLE05", "HAG01", "HAG02", "HAG03", "HAG04", "HAG05", "STOA01", "STOA02", "STOA03", "STOA04",
    "STOA05", "WEAS01", "WEAS02", "WEAS03", "WEAS04", "WEAS05", "WEAS06", "BADG01", "BADG02", "BADG03",
    "BADG04", "HARE01", "HARE02", "HARE03", "HARE04", "HARE05", "KITE01", "KITE02", "KITE03", "KITE04",
    "KITE05", "KITE06", "CROW01", "CROW02", "CROW03", "CROW04", "ROOK01", "ROOK02", "ROOK03", "ROOK04",
    "ROOK05", "IMP01", "IMP02", "IMP03", "IMP04", "IMP05", "IMP06", "PIKE01", "PIKE02", "PIKE03", "CARP01",
    "CARP02", "CARP03", "CARP04", "CARP05", "CARP06", "TENC01", "TENC02", "TENC03", "TENC04", "TENC05",
    "TENC06", "RUDD01", "RUDD02", "RUDD03", "RUDD04", "BREM01", "BREM02", "BREM03", "BREM04", "BREM05",
    "BREM06", "LOLP01", "LOLP02", "LOLP03", "GLRM01", "GLRM02", "GLRM03", "NIX01", "NIX02", "NIX03",
    "NIX04", "NIX05", "FROG01", "FROG02", "FROG03", "FROG04", "FROG05", "FROG06", "BITN01", "BITN02",
    "BITN03", "BITN04", "BITN05", "CURL01", "CURL02", "CURL03", "CURL04", "CURL05", "PLOV01", "PLOV02",
    "PLOV03", "PLOV04", "PLOV05", "LAPW01", "LAPW02", "LAPW03", "LAPW04", "TEAL01", "TEAL02", "TEAL03",
    "TEAL04", "TEAL05", "TEAL06", "MOSS01", "MOSS02", "MOSS03", "WIGN01", "WIGN02", "WIGN03", "WIGN04",
    "WIGN05", "WIGN06", "GADW01", "GADW02", "GADW03", "GADW04", "GADW05", "GADW06", "SHOV01", "SHOV02",
    "SHOV03", "SHOV04", "SHOV05", "GRBE01", "GRBE02", "GRBE03", "GRBE04", "GRBE05", "COOT01", "COOT02",
    "RAIL01", "RAIL02", "RAIL03", "RAIL04", "RAIL05", "RAIL06", "CRAK01", "CRAK02", "CRAK03", "CRAK04",
    "CRAK05", "OAF01", "OAF02", "OAF03", "OAF04", "OAF05", "OAF06", "SWAN01", "SWAN02", "SWAN03", "SWAN04",
    "SWAN05", "GOOS01", "GOOS02", "GOOS03", "GOOS04", "GOOS05", "GOOS06", "DRAK01", "DRAK02", "DRAK03",
    "DRAK04", "DRAK05", "DRAK06", "HOBY01", "MERL01", "MERL02", "MERL03", "MERL04", "MERL05", "MERL06",
    "HAWK01", "HAWK02", "HAWK03", "HAWK04", "HAWK05", "FALC01", "FALC02", "FALC03", "FALC04", "KOB01",
    "KOB02", "KOB03", "KOB04", "KOB05", "BUZZ01", "BUZZ02", "BUZZ03", "BUZZ04", "BUZZ05", "BUZZ06",
    "HARR01", "HARR02", "HARR03", "HARR04", "SHRK01", "SHRK02", "SHRK03", "SHRK04", "SHRK05", "SHRK06",
    "MOLE01", "MOLE02", "MOLE03", "SHRW01", "SHRW02", "SHRW03", "SHRW04", "SHRW05", "BATS01", "BATS02",
    "BATS03", "BATS04", "BATS05", "BATS06", "YAK01", "YAK02", "YAK03", "YAK04", "YAK05", "MIDG01", "MIDG02",
    "MIDG03", "MIDG04", "DAMS01", "DAMS02", "DAMS03", "DAMS04", "DAMS05", "DAMS06", "DRGN01", "DRGN02",
    "SKTR01", "SKTR02", "SKTR03", "SKTR04", "SKTR05", "SKTR06", "GNU01", "GNU02", "GNU03", "GNU04", "GNU05",
    "WYRM01", "WYRM02", "WYRM03", "WYRM04", "WYRM05",
};
// The position is the group number, so the order must match kActorGroupRanges: "BOGL" is group 0
// and "NEWT" group 1 in both. Group 44, which kFloorFillingActorGroup names, is "MOSS", so
// inserting a family before it would shift that constant too. Too many entries fail to compile,
// but too few leave null pointers at the end without an error.
const char* const kActorGroupCodes[kActorGroupCount] = {
    "BOGL", "NEWT", "TOAD", "HERN", "REED", "EEL", "MIRE", "WISP", "PEAT", "SEDG", "CRAN", "SNIP", "LAMP",
    "ELF", "MOTH", "GNAT", "LEEC", "SLUG", "SNAL", "OTTR", "VOLE", "HAG", "STOA", "WEAS", "BADG", "HARE",
    "KITE", "CROW", "ROOK", "IMP", "PIKE", "CARP", "TENC", "RUDD", "BREM", "LOLP", "GLRM", "NIX", "FROG",
    "BITN", "CURL", "PLOV", "LAPW", "TEAL", "MOSS", "WIGN", "GADW", "SHOV", "GRBE", "COOT", "RAIL", "CRAK",
    "OAF", "SWAN", "GOOS", "DRAK", "HOBY", "MERL", "HAWK", "FALC", "KOB", "BUZZ", "HARR", "SHRK", "MOLE",
    "SHRW", "BATS", "YAK", "MIDG", "DAMS", "DRGN", "SKTR", "GNU", "WYRM",
};
// Each pair is the first actor ID and the number of IDs. Group 0 is {11, 6}, which covers 11 to
// 16, "BOGL01" to "BOGL06", and group 1 therefore starts at 17. The last pair, {369, 5}, ends at
// 373, the last index of the identifier table. When a family grows by one, its count and the first
// of each later group go up by one.
const CActorGroupRange kActorGroupRanges[kActorGroupCount] = {
    {11, 6}, {17, 4}, {21, 6}, {27, 4}, {31, 5}, {36, 6}, {42, 6}, {48, 4}, {52, 6}, {58, 2}, {60, 6},
    {66, 6}, {72, 4}, {76, 6}, {82, 6}, {88, 5}, {93, 2}, {95, 6}, {101, 5}, {106, 5}, {111, 5}, {116, 5},
    {121, 5}, {126, 6}, {132, 4}, {136, 5}, {141, 6}, {147, 4}, {151, 5}, {156, 6}, {162, 3}, {165, 6},
    {171, 6}, {177, 4}, {181, 6}, {187, 3}, {190, 3}, {193, 5}, {198, 6}, {204, 5}, {209, 5}, {214, 5},
    {219, 4}, {223, 6}, {229, 3}, {232, 6}, {238, 6}, {244, 5}, {249, 5}, {254, 2}, {256, 6}, {262, 5},
    {267, 6}, {273, 5}, {278, 6}, {284, 6}, {290, 1}, {291, 6}, {297, 5}, {302, 4}, {306, 5}, {311, 6},
    {317, 4}, {321, 6}, {327, 3}, {330, 5}, {335, 6}, {341, 5}, {346, 4}, {350, 6}, {356, 2}, {358, 6},
    {364, 5}, {369, 5},
};
// clang-format on

bool isActorIDInGroup(int32_t actorID, int32_t group) {
    // The group is used as an array index below, so a negative or too large number has to be
    // turned away first.
    if (group < 0 || group >= kActorGroupCount) {
        return false;
    }
    const CActorGroupRange range = kActorGroupRanges[group];
    // The upper end is exclusive: for group 1, {17, 4}, the IDs 17 to 20 match and 21 does not.
    // The actor ID needs no check of its own, since a negative or too large one simply falls
    // outside the range. The bare codes 0 to 10 lie below the lowest first, 11, and so match no
    // group.
    return actorID >= range.first && actorID < range.first + range.count;
}

bool isActorGroup(const Actor::CActor* actor, int32_t group) {
    // The null test must stay on the left: && stops there, so getActorID() is not called through a
    // null pointer.
    return actor != nullptr && isActorIDInGroup(actor->getActorID(), group);
}

} // namespace Fenmoor
