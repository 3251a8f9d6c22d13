/*
 * Loads a font through a shared loader and leaves it empty and unnamed unless the loader reports
 * success.
 */
#include "engine/font/BitmapFont.h"

namespace Tavrin::FontLib {

TvBitmapFont::TvBitmapFont(std::shared_ptr<TvBitmapFontLoader> loader) : m_loader(std::move(loader)) {
    clear();
}

int32_t TvBitmapFont::load(const std::u16string& name) {
    clear();
    if (!m_loader) {
        return kFontResultFailed;
    }
    const int32_t result = m_loader->load(this, name);
    if (result != kFontResultOk) {
        clear();
        return result;
    }
    // Named last, because clear() wipes the name too.
    setName(name);
    return kFontResultOk;
}

} // namespace Tavrin::FontLib
