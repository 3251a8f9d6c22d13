#pragma once

#include "tests/support/legacy/LegacySamples.h"

#include <filesystem>
#include <string>

namespace Fenmoor::Tools::LegacySamples {

// The demo items a sample holds: the player's weapon, shield and amulet (worn), a pot holding a
// rice ball and a healing draught; the storage list holds materials and draughts.
inline constexpr uint32_t kWeapon = 110011;
inline constexpr uint32_t kShield = 120011;
inline constexpr uint32_t kAmulet = 100011;
inline constexpr uint32_t kPot = 400;
inline constexpr uint32_t kRiceBall = 100;
inline constexpr uint32_t kDraught = 300;
inline constexpr uint32_t kMaterial = 10102;
inline constexpr uint32_t kGreenDraught = 20001;
inline constexpr uint32_t kMoney = 1500;

// The sample game as the built archives of the folder make it: the items as the item factory
// sets them up, the demo player as its setup leaves it, and the data its script's
// `Actor.Command.serialize` writes. False with the reason when the archives do not mount, an
// item is unknown or the player does not set up.
bool readDemoGame(const std::filesystem::path& dataFolder, Test::LegacySamples::SampleGame& game,
                  std::string& error);

} // namespace Fenmoor::Tools::LegacySamples
