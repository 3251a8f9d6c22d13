#pragma once

#include <string>

namespace Tavrin::Exception {

// The engine's exceptions, raised only by the thread layer (lock misuse, monitor misuse and
// interrupted waits). Messages are UTF-8 narrow strings.
class TvException {
public:
    TvException();
    explicit TvException(std::string message);
    virtual ~TvException() = default;
    TvException(const TvException&) = default;
    TvException& operator=(const TvException&) = default;

    virtual std::string getMessage() const;

private:
    std::string m_message;
};

class TvRuntimeException : public TvException {
public:
    explicit TvRuntimeException(std::string message = {});
    std::string getMessage() const override;

private:
    std::string m_runtimeMessage;
};

class TvInterruptedException : public TvException {
public:
    std::string getMessage() const override;
};

class TvIllegalMonitorStateException : public TvException {
public:
    std::string getMessage() const override;
};

} // namespace Tavrin::Exception
