#pragma once

#include <QString>

// A question with a third way out, for a window that holds typing not stored yet: store it,
// drop it, or stay. Part of the dialog seam (dialogs.h): recorded in test mode like any
// question, the answer queued beforehand.
namespace Dialogs {

enum class Answer { Yes, No, Cancel };

// "Sim", "Não" and "Cancelar"; "Cancelar" is the default (and Esc's) answer, and the test
// mode's when none was queued.
Answer QuestionWithCancel(const QString& text);
void setNextAnswer(Answer answer);

} // namespace Dialogs
