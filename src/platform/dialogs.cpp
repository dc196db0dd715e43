#include "platform/dialogs.h"

#include "platform/questionwithcancel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QStandardPaths>
#include <QUrl>

#include <functional>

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

QString& title() {
    static QString t;
    return t;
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

// The window manager writes a box's title in its bar beside the bar's buttons, in bold in most
// themes: a box as narrow as a short message ("Gravado.") showed "Vesmar…". The box is made wide
// enough for the title and room for the icon and three buttons of the bar.
void TituloInteiro(QMessageBox& caixa) {
    QFont letra = caixa.font();
    letra.setBold(true);
    const QFontMetrics medida(letra);
    const int largura = medida.horizontalAdvance(caixa.windowTitle()) + 8 * medida.height();
    if (auto* grade = qobject_cast<QGridLayout*>(caixa.layout()))
        grade->addItem(new QSpacerItem(largura, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                       grade->rowCount(), 0, 1, grade->columnCount());
}

// A message often carries stored text (a patient's name, the back end's reason): it is shown
// as typed, never drawn as markup.
int mostrar(QMessageBox::Icon icone, const QString& text, QMessageBox::StandardButtons botoes,
            const std::function<void(QMessageBox&)>& preparar = {}) {
    QMessageBox caixa(icone, title().isEmpty() ? QApplication::applicationDisplayName() : title(),
                      text, botoes, parentWindow());
    caixa.setTextFormat(Qt::PlainText);
    if (preparar)
        preparar(caixa);
    // After the buttons and details are set: they lay the box out anew.
    TituloInteiro(caixa);
    return caixa.exec();
}

} // namespace

void setTitle(const QString& t) {
    title() = t;
}

void Message(const QString& text) {
    if (!record(Kind::Message, text))
        mostrar(QMessageBox::Information, text, QMessageBox::Ok);
}

void Warning(const QString& text) {
    if (!record(Kind::Warning, text))
        mostrar(QMessageBox::Warning, text, QMessageBox::Ok);
}

void Error(const QString& text, const QString& detail) {
    if (record(Kind::Error, text, detail))
        return;
    mostrar(QMessageBox::Critical, text, QMessageBox::Ok,
            [&](QMessageBox& caixa) { caixa.setDetailedText(detail); });
}

bool Question(const QString& text) {
    if (record(Kind::Question, text))
        return !state().answers.isEmpty() && state().answers.dequeue() == Answer::Yes;
    return mostrar(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No,
                   [](QMessageBox& caixa) {
                       // Qt's own captions are English; the screens are not.
                       caixa.button(QMessageBox::Yes)->setText("Sim");
                       caixa.button(QMessageBox::No)->setText("Não");
                       // Enter on a question never confirms a deletion or a discard the user
                       // did not choose.
                       caixa.setDefaultButton(QMessageBox::No);
                   }) == QMessageBox::Yes;
}

Answer QuestionWithCancel(const QString& text) {
    if (record(Kind::Question, text))
        return state().answers.isEmpty() ? Answer::Cancel : state().answers.dequeue();
    const int escolha =
        mostrar(QMessageBox::Question, text,
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, [](QMessageBox& caixa) {
                    caixa.button(QMessageBox::Yes)->setText("Sim");
                    caixa.button(QMessageBox::No)->setText("Não");
                    caixa.button(QMessageBox::Cancel)->setText("Cancelar");
                    caixa.setDefaultButton(QMessageBox::Cancel);
                    caixa.setEscapeButton(QMessageBox::Cancel);
                });
    switch (escolha) {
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
