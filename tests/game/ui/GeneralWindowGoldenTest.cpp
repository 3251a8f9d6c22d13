// The general window as the software renderer draws it, against golden pictures: the frame
// atlas and icon sheet of the demo game, and text in the game's font.

#include "engine/thread/Singleton.h"
#include "game/ui/GeneralWindow.h"
#include "tests/game/ui/WindowCanvas.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

namespace Fenmoor::Test {
namespace {

class GeneralWindowGolden : public testing::Test {
protected:
    void TearDown() override { Tavrin::System::singleton<CGameManager>::release(); }
};

// A titled list of items with their type icons; row 1 selected, row 3 multi-selected (blue),
// row 1 also multi-selected, which draws in the selected colour.
TEST_F(GeneralWindowGolden, TitledListWithIconsASelectedAndAMultiSelectedRow) {
    WindowCanvas canvas(400, 300);
    {
        CGeneralWindow window(0);
        ASSERT_TRUE(window.initialize(canvas.makeFontRenderer()));
        window.setWindowMode(IGeneralWindow::WindowMode_List);
        window.setShowTitle(true);
        window.setTitle(u"持ち物");
        window.setLocation(20, 16);
        window.setWindowSize(360, 272);
        for (const char16_t* entry : {u"<#Weapon:ICON>木刀", u"<#Shield:ICON>木の盾", u"<#Cake:ICON>おにぎり",
                                      u"<#Drug:ICON>回復薬"}) {
            window.addListItemEx(entry, nullptr, 0);
        }
        ASSERT_TRUE(window.setSelectItemIndex(1));
        window.addMultiSelectedItemIndex(1);
        window.addMultiSelectedItemIndex(3);
        EXPECT_TRUE(Tavrin::Test::matchesGolden(canvas.paint([&] { window.draw(); }), "general_window_list"));
    }
}

// A text window whose labels take palette colours 1 to 4 and whose values stand in a column
// set by POSX; "\n" breaks the lines.
TEST_F(GeneralWindowGolden, TextWithPaletteColoursAndPosxColumns) {
    WindowCanvas canvas(400, 240);
    {
        CGeneralWindow window(0);
        ASSERT_TRUE(window.initialize(canvas.makeFontRenderer()));
        window.setLocation(20, 20);
        window.setWindowSize(360, 200);
        window.setText(u"<1:COLOR>レベル</COLOR><#160:POSX>5\n"
                       u"<3:COLOR>HP</COLOR><#160:POSX>35/40\n"
                       u"<4:COLOR>所持金</COLOR><#160:POSX>1200G\n"
                       u"<2:COLOR>満腹度</COLOR><#160:POSX>80%");
        EXPECT_TRUE(Tavrin::Test::matchesGolden(canvas.paint([&] { window.draw(); }), "general_window_text"));
    }
}

} // namespace
} // namespace Fenmoor::Test
