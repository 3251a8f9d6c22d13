#pragma once

#include "engine/archive/PackedStreamReader.h"
#include "game/core/script/ScriptReaderProvider.h"

#include <filesystem>
#include <memory>
#include <string>

namespace Fenmoor::Tools::LegacySamples {

// The game's data archives of one folder (d000.bin ... d900.bin) as the scripts' readers: each
// reader asked for shares the archives mounted once.
class CArchiveFolder final : public IScriptReaderProvider {
public:
    // False with the reason when an archive is missing or does not mount.
    bool mount(const std::filesystem::path& folder, std::string& error);

    std::shared_ptr<Tavrin::IO::StreamIO::ITavrinStreamReader> getStreamReader() override;
    bool hasEntry(const std::u16string& name) override;

private:
    std::shared_ptr<Tavrin::FileArchiver::TvPackedStreamReader> m_mounted;
};

} // namespace Fenmoor::Tools::LegacySamples
