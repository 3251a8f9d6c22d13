#pragma once

#include <cstdint>

namespace Fenmoor::Scene::GameKeys {

// The game keys (virtual keys) the scenes read, by their roles.
constexpr uint32_t Decide = 5;   // decide and attack; skips movies
constexpr uint32_t MapView = 10; // with Skip, skips the movie scene
constexpr uint32_t Skip = 11;

} // namespace Fenmoor::Scene::GameKeys
