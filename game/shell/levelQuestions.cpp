/*
 * Keeps at most one question standing and passes its answer to the asker's plain function, finding
 * the object through iLevelQuestions::get() because the page's callbacks are static. A null
 * handler is skipped.
 */
#include "game/shell/levelQuestions.h"

#include "game/common/gameStrings.h"

void cLevelQuestions::ask(Engine::cView* owner, const char* key, tAnswer yes, tAnswer no)
{
    if (m_question.get())
        return;
    auto* question = new cYesNoExt(owner);
    question->setYesCallback(answerYes);
    question->setNoCallback(answerNo);
    if (const cGameStrings* strings = getGameStrings())
        question->setText(strings->getString(key));
    m_yes = yes;
    m_no = no;
    m_question.set(question);
    question->hide();
    question->fadeIn();
    question->enable();
}

void cLevelQuestions::answerYes(cYesNoExt* question)
{
    question->fadeOutAndClose();
    auto* self = static_cast<cLevelQuestions*>(iLevelQuestions::get());
    if (!self)
        return;
    // Cleared before the handler runs, so a handler that asks again at once gets past the check in
    // ask().
    self->m_question.set(nullptr);
    if (tAnswer yes = self->m_yes)
        yes();
}

void cLevelQuestions::answerNo(cYesNoExt* question)
{
    question->fadeOutAndClose();
    auto* self = static_cast<cLevelQuestions*>(iLevelQuestions::get());
    if (!self)
        return;
    self->m_question.set(nullptr);
    if (tAnswer no = self->m_no)
        no();
}
