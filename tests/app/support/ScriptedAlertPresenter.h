#pragma once

#include "app/common/AlertPresenter.h"

#include <deque>
#include <vector>

namespace vantrel::test {

// Records every alert it is asked to show and answers from a script: each
// alert takes the next scripted button index (-1 dismisses); with the script
// used up it answers -1. With `holdsAnswers`, answers wait until
// answerPending() so tests can act while an alert is open.
class ScriptedAlertPresenter final : public AlertPresenter {
public:
    void present(const AlertRequest& request, Answer answer) override
    {
        requests.push_back(request);
        if (holdsAnswers) {
            pending.push_back(std::move(answer));
            return;
        }
        answer(nextAnswer());
    }

    void script(std::initializer_list<int> answers) { answers_.insert(answers_.end(), answers); }

    // Answers the oldest held alert with `buttonIndex`.
    void answerPending(int buttonIndex)
    {
        Answer answer = std::move(pending.front());
        pending.pop_front();
        answer(buttonIndex);
    }

    std::vector<AlertRequest> requests;
    std::deque<Answer> pending;
    bool holdsAnswers = false;

private:
    int nextAnswer()
    {
        if (answers_.empty())
            return -1;
        const int answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::deque<int> answers_;
};

} // namespace vantrel::test
