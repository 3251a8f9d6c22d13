/*
 * Supplies the message texts of the engine's exceptions. The two classes that accept a message
 * replace an empty one with a fixed text; the other two return a constant.
 */
#include "engine/system/Exception.h"

namespace Tavrin::Exception {

namespace {
const char* const kDefaultMessage = "例外発生";
}

TvException::TvException() : m_message(kDefaultMessage) {}

TvException::TvException(std::string message)
    : m_message(message.empty() ? std::string(kDefaultMessage) : std::move(message)) {}

std::string TvException::getMessage() const {
    return m_message;
}

// The base is default-constructed and keeps its own general text; getMessage reads
// m_runtimeMessage instead.
TvRuntimeException::TvRuntimeException(std::string message)
    : m_runtimeMessage(message.empty() ? std::string("実行時例外（範囲外の数値が指定されている)")
                                       : std::move(message)) {}

std::string TvRuntimeException::getMessage() const {
    return m_runtimeMessage;
}

std::string TvInterruptedException::getMessage() const {
    return "TvInterruptedException 例外";
}

std::string TvIllegalMonitorStateException::getMessage() const {
    return "TvIllegalMonitorStateException 例外";
}

} // namespace Tavrin::Exception
