#pragma once
#include <QApplication>
#include <QTranslator>

#include <memory>
#include <string>
#include <vector>

namespace yc {

// The process's QApplication, made with arguments of our own: Qt reads nothing
// from the program's command line, and the web view's Chromium gets the flags it
// needs here. Qt's own texts are in Chinese. One per process, created on the main
// thread before any QtRuntime.
class QtApplication {
public:
    QtApplication();
    ~QtApplication();
    QtApplication(const QtApplication&) = delete;
    QtApplication& operator=(const QtApplication&) = delete;

private:
    std::vector<std::string> arguments_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::vector<std::unique_ptr<QTranslator>> translators_;
    std::unique_ptr<QApplication> application_;
};

} // namespace yc
