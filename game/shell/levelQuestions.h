// The yes/no questions the level asks (going back to the previous level),
// as the game's yes/no question: the game string of the key as its text,
// the level screen as its owner. One question at a time: a second ask while
// one stands is not asked. Either answer fades the question out and closes
// it, then calls the asker's handler. Made once by the program's entry.
#pragma once

#include "game/level/shellSeam.h"
#include "game/shell/screenRef.h"
#include "game/shell/yesNoExt.h"

class cLevelQuestions final : public iLevelQuestions {
public:
    cLevelQuestions() = default;
    ~cLevelQuestions() override = default;

    void ask(Engine::cView* owner, const char* key, tAnswer yes, tAnswer no) override;

    // The question standing now, or null.
    cYesNoExt* getQuestion() const { return m_question.get(); }

private:
    static void answerYes(cYesNoExt* question);
    static void answerNo(cYesNoExt* question);

    cScreenRef<cYesNoExt> m_question;
    tAnswer m_yes = nullptr;
    tAnswer m_no = nullptr;
};
