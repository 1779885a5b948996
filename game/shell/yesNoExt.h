// The game's yes/no question: the engine's yes/no dialog ("UI/YesNo.xml")
// with the question's text set by the asker and answers that receive the
// question itself. Enter and Space answer Yes, Escape No, exactly while the
// question is shown and enabled; meanwhile its owner, when it has one,
// stays disabled, and the owner is enabled again when the question goes,
// even when it goes without being hidden. Unless the asker sets its own
// answers, both close the question at the end of the tick; an answer the
// asker sets closes the question itself and then acts.
#pragma once

#include "engine/ui/yesNoDialog.h"

#include <string>

class cYesNoExt : public Engine::cYesNoDialog {
public:
    using tCallback = void (*)(cYesNoExt* question);

    // A root view over "UI/YesNo.xml"; null owner: none.
    explicit cYesNoExt(Engine::cView* owner);

    // The question; callers take it from the game strings by key.
    void setText(const std::wstring& text);
    void setYesCallback(tCallback callback) { m_yes = callback ? callback : close; }
    void setNoCallback(tCallback callback) { m_no = callback ? callback : close; }

    // Queues the question for destruction.
    static void close(cYesNoExt* question);

private:
    static void answerYes(Engine::cYesNoDialog* dialog);
    static void answerNo(Engine::cYesNoDialog* dialog);

    tCallback m_yes = close;
    tCallback m_no = close;
};
