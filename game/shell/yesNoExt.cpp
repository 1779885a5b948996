/*
 * Routes the engine dialog's two answers to callbacks that receive the question itself, and closes
 * by queued destruction.
 */
#include "game/shell/yesNoExt.h"

#include "engine/ui/multiText.h"
#include "engine/ui/viewManager.h"

cYesNoExt::cYesNoExt(Engine::cView* owner) : cYesNoDialog(owner, nullptr)
{
    setOnYes(answerYes);
    setOnNo(answerNo);
}

void cYesNoExt::setText(const std::wstring& text)
{
    getText()->setString(text, true);
}

void cYesNoExt::close(cYesNoExt* question)
{
    Engine::cViewManager::queueDestroy(question);
}

void cYesNoExt::answerYes(Engine::cYesNoDialog* dialog)
{
    // The cast holds because the constructor installs this handler only on a cYesNoExt.
    auto* question = static_cast<cYesNoExt*>(dialog);
    question->m_yes(question);
}

void cYesNoExt::answerNo(Engine::cYesNoDialog* dialog)
{
    auto* question = static_cast<cYesNoExt*>(dialog);
    question->m_no(question);
}
