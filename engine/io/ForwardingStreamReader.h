#pragma once

#include "engine/io/StreamIO.h"

#include <memory>
#include <utility>

namespace Tavrin::IO::StreamIO {

// A reader that hands every call to another reader; readers that add to a reader (a lease,
// a record of what was opened) derive from it and override just what they add.
class TvForwardingStreamReader : public ITavrinStreamReader {
public:
    explicit TvForwardingStreamReader(std::shared_ptr<ITavrinStreamReader> target)
        : m_target(std::move(target)) {}

    bool open(const std::u16string& name) override { return m_target->open(name); }
    void close() override { m_target->close(); }
    bool isOpen() const override { return m_target->isOpen(); }
    std::u16string getName() const override { return m_target->getName(); }
    uint32_t getSize() override { return m_target->getSize(); }
    bool readBuffer(std::vector<uint8_t>& buffer, uint32_t size, uint32_t* count = nullptr) override {
        return m_target->readBuffer(buffer, size, count);
    }
    bool read(void* buffer, uint32_t size, uint32_t* count = nullptr) override {
        return m_target->read(buffer, size, count);
    }
    bool setPosition(int32_t offset) override { return m_target->setPosition(offset); }
    bool getPosition(uint32_t& position) override { return m_target->getPosition(position); }
    bool seek(int32_t delta) override { return m_target->seek(delta); }
    bool seekToBegin() override { return m_target->seekToBegin(); }
    bool seekToEnd() override { return m_target->seekToEnd(); }

private:
    std::shared_ptr<ITavrinStreamReader> m_target;
};

} // namespace Tavrin::IO::StreamIO
