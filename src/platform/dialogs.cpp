#include "platform/dialogs.h"

#include "platform/questionwithcancel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QUrl>

namespace Dialogs {

namespace {

struct TestState {
    bool on = false;
    QList<Shown> shown;
    QQueue<Answer> answers;
    QQueue<QString> fileNames;
    QQueue<QStringList> fileNameLists;
};

TestState& state() {
    static TestState s;
    return s;
}

bool record(Kind kind, const QString& text, const QString& detail = {}) {
    if (!state().on)
        return false;
    state().shown.append({kind, text, detail});
    return true;
}

QWidget* parentWindow() {
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

} // namespace

void Message(const QString& text) {
    if (!record(Kind::Message, text))
        QMessageBox::information(parentWindow(), QApplication::applicationDisplayName(), text);
}

void Warning(const QString& text) {
    if (!record(Kind::Warning, text))
        QMessageBox::warning(parentWindow(), QApplication::applicationDisplayName(), text);
}

void Error(const QString& text, const QString& detail) {
    if (record(Kind::Error, text, detail))
        return;
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parentWindow());
    box.setDetailedText(detail);
    box.exec();
}

bool Question(const QString& text) {
    if (record(Kind::Question, text))
        return !state().answers.isEmpty() && state().answers.dequeue() == Answer::Yes;
    QMessageBox caixa(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                      QMessageBox::Yes | QMessageBox::No, parentWindow());
    // Qt's own captions are English; the screens are not.
    caixa.button(QMessageBox::Yes)->setText("Sim");
    caixa.button(QMessageBox::No)->setText("Não");
    // Enter on a question never confirms a deletion or a discard the user did not choose.
    caixa.setDefaultButton(QMessageBox::No);
    return caixa.exec() == QMessageBox::Yes;
}

Answer QuestionWithCancel(const QString& text) {
    if (record(Kind::Question, text))
        return state().answers.isEmpty() ? Answer::Cancel : state().answers.dequeue();
    QMessageBox caixa(QMessageBox::Question, QApplication::applicationDisplayName(), text,
                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parentWindow());
    caixa.button(QMessageBox::Yes)->setText("Sim");
    caixa.button(QMessageBox::No)->setText("Não");
    caixa.button(QMessageBox::Cancel)->setText("Cancelar");
    caixa.setDefaultButton(QMessageBox::Cancel);
    caixa.setEscapeButton(QMessageBox::Cancel);
    switch (caixa.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString OpenFileName(const QString& caption, const QString& filter) {
    if (record(Kind::OpenFileName, caption))
        return state().fileNames.isEmpty() ? QString() : state().fileNames.dequeue();
    return QFileDialog::getOpenFileName(parentWindow(), caption, QString(), filter);
}

QStringList OpenFileNames(const QString& caption, const QString& filter) {
    if (record(Kind::OpenFileNames, caption))
        return state().fileNameLists.isEmpty() ? QStringList() : state().fileNameLists.dequeue();
    return QFileDialog::getOpenFileNames(parentWindow(), caption, QString(), filter);
}

QString SaveFileName(const QString& caption, const QString& filter) {
    if (record(Kind::SaveFileName, caption))
        return state().fileNames.isEmpty() ? QString() : state().fileNames.dequeue();
    return QFileDialog::getSaveFileName(
        parentWindow(), caption,
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), filter);
}

bool OpenWithDefaultApp(const QString& path) {
    if (record(Kind::OpenWithDefaultApp, path))
        return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setTestMode(bool on) {
    state() = TestState{};
    state().on = on;
}

QList<Shown> shown() {
    return state().shown;
}

QList<Shown> takeShown() {
    return std::exchange(state().shown, {});
}

void setNextAnswer(bool yes) {
    state().answers.enqueue(yes ? Answer::Yes : Answer::No);
}

void setNextAnswer(Answer answer) {
    state().answers.enqueue(answer);
}

void setNextFileName(const QString& path) {
    state().fileNames.enqueue(path);
}

void setNextFileNames(const QStringList& paths) {
    state().fileNameLists.enqueue(paths);
}

} // namespace Dialogs
