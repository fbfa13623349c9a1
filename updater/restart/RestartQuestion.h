#pragma once

#include <string>

// The restart question after a verified download, and what its answer does.

// The question's text and caption for the target's file name.
std::u16string RestartQuestionText(const std::u16string& targetName);
std::u16string RestartQuestionCaption(const std::u16string& targetName);

// Posts the question "... перезапустить программу <target>..." (Yes/No, information icon,
// system-modal) and returns at once; its answer comes back as a task of the poll thread, which
// runs AnswerRestartQuestion. Takes the store lock.
void PostRestartQuestion();

// On the poll thread: Yes (IDYES) sends [session id][CmdRestartNow] to the main program and
// keeps the dialog open, waiting for CmdFinish; any other answer sends the bye and ends the
// dialog with 0, leaving the verified temporary file where it is. Takes the store lock.
void AnswerRestartQuestion(int answer);
