#include "core/mascara.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <initializer_list>

namespace {

constexpr QChar Backspace = u'\b';

constexpr qsizetype CepCompleto = 9;

void paraOFim(QLineEdit* edit) {
    edit->setCursorPosition(int(edit->text().size()));
}

void trocarTexto(QLineEdit* edit, const QString& texto) {
    edit->setText(texto);
    paraOFim(edit);
}

void acrescentar(QLineEdit* edit, const QString& separador) {
    trocarTexto(edit, edit->text() + separador);
}

using Mascara = void (*)(QLineEdit*, QChar&);

// The text a user would have got by typing the letters and digits of `texto` one by one: the
// separators of the form put back where they belong, and whatever does not fit a full box cut.
QString refazer(Mascara mascara, const QString& texto) {
    QLineEdit rascunho;
    for (const QChar c : texto) {
        if (!c.isLetterOrNumber())
            continue;
        QChar key = c;
        mascara(&rascunho, key);
        if (key.isNull())
            break;
        rascunho.insert(QString(key));
    }
    return rascunho.text();
}

// Text typed key by key is already in form, or is a form whose last separator awaits the next
// key (after a backspace); anything else came in at once (pasted, dropped) and is rebuilt.
bool emForma(const QString& texto, const QString& refeito) {
    if (!texto.startsWith(refeito))
        return false;
    for (qsizetype k = refeito.size(); k < texto.size(); ++k) {
        if (texto.at(k).isLetterOrNumber())
            return false;
    }
    return true;
}

// Hands each typed character of one box to its mask and drops the key press when the mask
// swallowed it; Enter goes to `aoConfirmar`, when there is one, once the box is full.
class FiltroDeMascara : public QObject {
public:
    FiltroDeMascara(QLineEdit* edit, Mascara mascara, std::function<void()> aoConfirmar = {})
        : QObject(edit), m_mascara(mascara), m_aoConfirmar(std::move(aoConfirmar)) {
        // A paste goes past the key handler: text that grew out of form is put in form
        // afterwards. Deleting inside the text is left as the user made it.
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& texto) {
            m_anterior = m_atual;
            m_atual = texto;
        });
        connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& texto) {
            const QString antes = m_atual == texto ? m_anterior : m_atual;
            if (texto.size() <= antes.size())
                return;
            const QString refeito = refazer(m_mascara, texto);
            if (!emForma(texto, refeito))
                trocarTexto(edit, refeito);
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto* press = static_cast<QKeyEvent*>(event);
        QChar key;
        if (press->key() == Qt::Key_Backspace) {
            key = Backspace;
        } else if (m_aoConfirmar &&
                   (press->key() == Qt::Key_Return || press->key() == Qt::Key_Enter)) {
            if (edit->text().size() != CepCompleto)
                return false;
            m_aoConfirmar();
            return true;
        } else {
            const QString text = press->text();
            if (text.isEmpty() || !text.at(0).isPrint())
                return false;
            key = text.at(0);
        }
        m_mascara(edit, key);
        return key.isNull();
    }

private:
    Mascara m_mascara;
    std::function<void()> m_aoConfirmar;
    QString m_atual;    // the box's text after its last change
    QString m_anterior; // and before it
};

bool em(qsizetype n, std::initializer_list<qsizetype> tamanhos) {
    return std::find(tamanhos.begin(), tamanhos.end(), n) != tamanhos.end();
}

// The part every mask shares: a full box takes only backspace, and a backspace at one of
// `voltaAoFim` first moves the caret to the end. True when the key needs nothing more.
bool cheioOuBackspace(QLineEdit* edit, QChar& key, qsizetype cheio,
                      std::initializer_list<qsizetype> voltaAoFim) {
    // A selection is what the key replaces, as in any box: a full time selected and typed over
    // is a new time, not a key swallowed. A backspace deletes the selection as usual.
    if (edit->hasSelectedText()) {
        if (key == Backspace)
            return true;
        edit->del();
    }
    const qsizetype n = edit->text().size();
    if (n == cheio) {
        if (key != Backspace)
            key = QChar();
        return true;
    }
    if (key == Backspace) {
        if (em(n, voltaAoFim))
            paraOFim(edit);
        return true;
    }
    return false;
}

} // namespace

void MascaraData(QLineEdit* Edit, QChar& Key) {
    if (cheioOuBackspace(Edit, Key, 10, {6, 5, 3, 2}))
        return;
    if (em(Edit->text().size(), {5, 2}))
        acrescentar(Edit, "/");
}

void MascaraHorario(QLineEdit* Edit, QChar& Key) {
    if (cheioOuBackspace(Edit, Key, 5, {3, 2}))
        return;
    if (Edit->text().size() == 2)
        acrescentar(Edit, ":");
}

void MascaraCPF(QLineEdit* Edit, QChar& Key) {
    if (cheioOuBackspace(Edit, Key, 14, {12, 11, 8, 7, 4, 3}))
        return;
    const qsizetype n = Edit->text().size();
    if (n == 3 || n == 7)
        acrescentar(Edit, ".");
    else if (n == 11)
        acrescentar(Edit, "-");
}

void MascaraTelefone(QLineEdit* Edit, QChar& Key) {
    if (cheioOuBackspace(Edit, Key, 15, {11, 10, 4, 3}))
        return;
    // Each step looks at the text the step before left.
    if (Edit->text().size() == 1)
        trocarTexto(Edit, Edit->text() == "(" ? QString() : "(" + Edit->text());
    if (Edit->text().size() == 4)
        acrescentar(Edit, " ");
    if (Edit->text().size() == 3)
        acrescentar(Edit, ") ");
    if (Edit->text().size() == 10)
        acrescentar(Edit, "-");
}

void MascaraCEP(QLineEdit* Edit, QChar& Key) {
    if (cheioOuBackspace(Edit, Key, CepCompleto, {6, 5}))
        return;
    if (Edit->text().size() == 5)
        acrescentar(Edit, "-");
}

void UsarMascaraData(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraData));
}

void UsarMascaraHorario(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraHorario));
}

void UsarMascaraCPF(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraCPF));
}

void UsarMascaraTelefone(QLineEdit* edit) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraTelefone));
}

void UsarMascaraCEP(QLineEdit* edit, std::function<void()> procurarCep) {
    edit->installEventFilter(new FiltroDeMascara(edit, &MascaraCEP, std::move(procurarCep)));
}

TEntradaInvalida::TEntradaInvalida(const QString& mensagem)
    : std::runtime_error(mensagem.toStdString()) {}

QDate TextoParaData(const QString& texto) {
    const QDate data = QDate::fromString(texto.trimmed(), "d/M/yyyy");
    if (!data.isValid())
        throw TEntradaInvalida("Data inválida.");
    return data;
}

QTime TextoParaHorario(const QString& texto) {
    const QString t = texto.trimmed();
    QTime horario = QTime::fromString(t, "H:mm");
    if (!horario.isValid())
        horario = QTime::fromString(t, "H:mm:ss");
    if (!horario.isValid())
        throw TEntradaInvalida("Horário inválido.");
    return horario;
}
