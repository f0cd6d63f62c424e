/*
 * Implements the dialog seam without opening a window, so a call returns at once and needs no
 * user. A test queues its answers, lets the code under test ask, and then reads shown() to see
 * what was requested. The three choosing dialogs record their request and pass their own queue to
 * next(); an error message is recorded but takes no answer.
 */
#pragma once
// Dialog answers for tests: each dialog takes the next answer queued for its kind;
// nothing queued, or an empty answer, is a cancel. What was shown is recorded.
#include "platform/win32/gui/win32_dialog_seam.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace yc::win32test {

class ScriptedDialogs : public Win32DialogSeam {
public:
    enum class Kind { OpenFile, SaveFile, Folder, Message };
    // A Folder entry leaves text empty and a Message entry leaves title empty, as those calls
    // receive no such value.
    struct Shown {
        Kind kind;
        HWND owner;
        std::wstring title;
        std::wstring text;  // the proposed file name, or the message
    };

    void QueueOpenFile(std::optional<std::wstring> answer) { openAnswers_.push_back(std::move(answer)); }
    void QueueSaveFile(std::optional<std::wstring> answer) { saveAnswers_.push_back(std::move(answer)); }
    void QueueFolder(std::optional<std::wstring> answer) { folderAnswers_.push_back(std::move(answer)); }
    const std::vector<Shown>& shown() const { return shown_; }

    std::optional<std::wstring> OpenFileName(HWND owner, const std::wstring& title, const std::wstring& proposed) override
    {
        shown_.push_back({Kind::OpenFile, owner, title, proposed});
        return next(openAnswers_);
    }
    std::optional<std::wstring> SaveFileName(HWND owner, const std::wstring& title, const std::wstring& proposed) override
    {
        shown_.push_back({Kind::SaveFile, owner, title, proposed});
        return next(saveAnswers_);
    }
    std::optional<std::wstring> FolderName(HWND owner, const std::wstring& title) override
    {
        shown_.push_back({Kind::Folder, owner, title, {}});
        return next(folderAnswers_);
    }
    void ErrorMessage(HWND owner, const std::wstring& text) override { shown_.push_back({Kind::Message, owner, {}, text}); }

private:
    // The front answer is moved out before pop_front destroys it. With {a, nullopt} queued, the
    // calls yield a, then a cancel, then further cancels until more is queued.
    static std::optional<std::wstring> next(std::deque<std::optional<std::wstring>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<std::wstring> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<std::wstring>> openAnswers_, saveAnswers_, folderAnswers_;
    std::vector<Shown> shown_;
};

} // namespace yc::win32test
