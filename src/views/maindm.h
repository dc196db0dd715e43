#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

class QScrollArea;
class QTextEdit;
struct TResumoConsulta;

// The history data module: builds the rich-text boxes of a patient's past visits inside the
// main window, and the text and height routines its boxes share with the record window's list
// of consultations. It loads nothing when it is created.
class TMain_DM : public QObject {
    Q_OBJECT
public:
    explicit TMain_DM(QObject* parent = nullptr);

    // Replaces the history shown in the scroll box with the patient's, newest visit first.
    // Whatever happens to the request, no box of the patient shown before stays.
    void AbrirProntuarios(qint32 pacienteId, QScrollArea* ScrollBoxAtendimentosProntuarios);
    // Removes every box.
    void LimparRichMemoProntuarios();
    // One box per record row of the reply.
    void Carregar_Prontuarios_NoDataSet(const QByteArray& lista,
                                        QScrollArea* ScrollBoxAtendimentosProntuarios);
    void CriarRichMemoProntuarios(int i, const TResumoConsulta& visita,
                                  QScrollArea* ScrollBoxAtendimentosProntuarios);

    // The summary routines of views/resumoconsulta.h under the names the history boxes have
    // always called them by.
    static QString MontarLinhaRefracao(const QString& esf, const QString& cil, const QString& eixo);
    static QString MontarTonometria(const QString& od, const QString& oe, const QString& horario);
    static int AjustarAlturaRichMemo(int linhas);

    // The history boxes in display order. The main window owns them; a box it has freed reads
    // null.
    QList<QPointer<QTextEdit>> RichMemoProntuarios;
};

namespace maindm {
extern TMain_DM* Main_DM;
} // namespace maindm
