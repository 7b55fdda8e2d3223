// The progress window of a download as the downloader sees it: the user interface
// installs a factory that makes one on the calling (user-interface) thread; with none
// installed downloads run without a window and cannot be cancelled by the user.
#pragma once
#include <functional>
#include <memory>
#include <string>

class CDownloadProgressUi {
public:
    virtual ~CDownloadProgressUi() = default;
    // upper 0: the length is unknown and the bar only shows that something happens.
    virtual void Open(const std::string& title, const std::string& text, int upper, int width) = 0;
    virtual void Step() = 0;
    // Lets the user interface live; true once the user asked to cancel.
    virtual bool Pump() = 0;
    virtual void Close() = 0;
};

using DownloadProgressFactory = std::function<std::unique_ptr<CDownloadProgressUi>()>;

// Installs the factory (empty puts the default back: no window) and returns the previous one.
DownloadProgressFactory DOWNLOAD_setProgressFactory(DownloadProgressFactory factory);
