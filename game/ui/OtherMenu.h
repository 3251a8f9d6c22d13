#pragma once

#include "game/ui/MenuBase.h"

namespace Fenmoor::SceneLayer {

// その他: leads to the message history (履歴), in its own place.
class COtherMenu final : public CMenuBase {
public:
    explicit COtherMenu(CGameMenu& owner);

    void update(float dt) override;
    void draw() override;
};

} // namespace Fenmoor::SceneLayer
