#pragma once

#include "engine/font/BitmapFontLoader.h"
#include "engine/font/Font.h"

#include <memory>
#include <string>

namespace Tavrin::FontLib {

// A font read by a bitmap-font loader.
class TvBitmapFont : public TvFont {
public:
    explicit TvBitmapFont(std::shared_ptr<TvBitmapFontLoader> loader);

    // Clears the font, then loads font `name` through the loader; on success the font takes the
    // name and 0 is returned, otherwise the loader's result and the font stays empty.
    int32_t load(const std::u16string& name) override;

    const std::shared_ptr<TvBitmapFontLoader>& getLoader() const { return m_loader; }

private:
    std::shared_ptr<TvBitmapFontLoader> m_loader;
};

} // namespace Tavrin::FontLib
