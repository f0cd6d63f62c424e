/*
 * Stands in for real dialogs behind DialogSeam, so no window opens and each call returns at once.
 * A test queues its answers first, runs the code that asks, then reads the record back. The three
 * file and folder questions are recorded before their answer is taken, so a cancelled one still
 * shows in the record. Error messages take no answer and are only recorded.
 */
#pragma once
// Dialog answers for tests: each dialog takes the next answer queued for its kind;
// nothing queued, or an empty answer, is a cancel. What was shown is recorded.
#include "platform/qt/dialog_seam.h"

#include <QPointer>
#include <QWidget>

#include <deque>
#include <vector>

namespace yc::qttest {

class ScriptedDialogs : public DialogSeam {
public:
    enum class Kind { OpenFile, SaveFile, Folder, Message };
    struct Shown {
        Kind kind;
        // Turns null once the owner widget is destroyed, so a record read after its window has
        // gone holds no dangling pointer.
        QPointer<QWidget> owner;
        QString title;
        QString text;  // the proposed file name, or the message
    };

    void QueueOpenFile(std::optional<QString> answer) { openAnswers_.push_back(std::move(answer)); }
    void QueueSaveFile(std::optional<QString> answer) { saveAnswers_.push_back(std::move(answer)); }
    void QueueFolder(std::optional<QString> answer) { folderAnswers_.push_back(std::move(answer)); }
    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<QString> messages() const
    {
        std::vector<QString> texts;
        for (const Shown& s : shown_)
            if (s.kind == Kind::Message)
                texts.push_back(s.text);
        return texts;
    }

    std::optional<QString> OpenFileName(QWidget* owner, const QString& title, const QString& proposed) override
    {
        shown_.push_back({Kind::OpenFile, owner, title, proposed});
        return next(openAnswers_);
    }
    std::optional<QString> SaveFileName(QWidget* owner, const QString& title, const QString& proposed) override
    {
        shown_.push_back({Kind::SaveFile, owner, title, proposed});
        return next(saveAnswers_);
    }
    std::optional<QString> FolderName(QWidget* owner, const QString& title) override
    {
        shown_.push_back({Kind::Folder, owner, title, {}});
        return next(folderAnswers_);
    }
    void ErrorMessage(QWidget* owner, const QString& text) override { shown_.push_back({Kind::Message, owner, {}, text}); }

private:
    // Takes from the front, so answers come back in the order queued: with "a" and then nullopt
    // queued, the first call gives "a", the second a cancel, and a third finds the queue empty and
    // cancels too.
    static std::optional<QString> next(std::deque<std::optional<QString>>& answers)
    {
        if (answers.empty())
            return std::nullopt;
        const std::optional<QString> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> openAnswers_, saveAnswers_, folderAnswers_;
    std::vector<Shown> shown_;
};

} // namespace yc::qttest
