#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/serialization/SerializeObject.h"

#include <memory>
#include <string>

namespace Fenmoor {

// The background music that plays: its file name and its audio source. The game data starts
// and stops it; the music is not saved.
class CBGMInfo : public Tavrin::Serialization::ITavrinSerializeObject {
public:
    CBGMInfo() = default;
    // Forgets the name and stops the source at once.
    ~CBGMInfo() override;
    CBGMInfo(const CBGMInfo&) = delete;
    CBGMInfo& operator=(const CBGMInfo&) = delete;

    // The name as a wide string (no stored format uses it).
    void serialize(Tavrin::Serialization::TvSerializer& serializer) override;

    const std::u16string& getName() const { return m_name; }
    void setName(const std::u16string& name) { m_name = name; }
    const std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource>& getSource() const { return m_pSource; }
    void setSource(std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> source) {
        m_pSource = std::move(source);
    }
    // Forgets the name, stops the source at once and lets it go.
    void reset();

private:
    std::u16string m_name;
    std::shared_ptr<Tavrin::AudioSystem::ITavrinAudioSource> m_pSource;
};

} // namespace Fenmoor
