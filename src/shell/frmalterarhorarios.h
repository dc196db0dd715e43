#pragma once

#include "shell/agendadoeditor.h"
#include "shell/alteracaodehorarios.h"

#include <QDate>
#include <QDialog>
#include <QVector>

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QWidget;

// "Alterar horários": the clinic opens extra times of one agenda on one day, or closes some of
// its times, beyond its weekly schedule. It offers the agendas the board shows and works on the
// time lists of the board's last build; the extra times become rows of
// agendas_horarios_extras, the closed ones appointments "Fechado".
class TfrmAlterarHorarios : public QDialog {
    Q_OBJECT
public:
    // Shows the editor modally for the day, owned by owner, over the agendas the board offers
    // (AgendasDoEditor); returns once it is closed. The caller reloads the board, saved or not.
    static void Abrir(QWidget* owner, const QDate& dia, const QVector<TAgendaDoEditor>& agendas);

private:
    TfrmAlterarHorarios(QWidget* owner, const QVector<TAgendaDoEditor>& agendas);

    void ExibirListaAgendas();
    void cbListaDeAgendasChange(int index);
    void Button1Click();
    void btnAbrirUmHorarioExtraClick();
    void btnAbrirHorariosClick();
    void btnFecharHorariosClick();
    void gridHorariosSelectCell(int aCol, int aRow);
    void gridHorariosClick();
    void gridFecharHorariosSelectCell(int aCol, int aRow);
    void gridFecharHorariosClick();
    void btnAlterarClick();
    void Gravar_Horarios();
    void Fechar_Horarios();
    // After a 409 to the opening: the day's extra hours of the agenda read again; true when one
    // being opened is among them, said and no longer offered.
    bool HorarioJaAberto(const QDate& dia);
    // After a 409 to the closing: the same for the day's closed hours.
    bool HorarioJaFechado(const QDate& dia);
    // The agenda's hours of `consulta` (a read of the day's rows, "horario" each) as stored now;
    // those among `horarios` are said ("O horário 10:30 já está <estado> nesta agenda.") and
    // the stored ones handed to `atualizar`. True when one was among them.
    bool JaGravados(const QString& consulta, const QStringList& horarios, const QString& estado,
                    const std::function<void(const QStringList&)>& atualizar);
    // Shows what the editor holds in both grids.
    void MostrarGrids();

    QWidget* CriarPaginaAbrir();
    QWidget* CriarPaginaFechar();

    QPushButton* btnAbrirHorarios = nullptr;
    QPushButton* btnFecharHorarios = nullptr;
    QComboBox* cbListaDeAgendas = nullptr;
    QLineEdit* edtData = nullptr;
    QStackedWidget* pgControl = nullptr;
    QWidget* tabAbrirHorarios = nullptr;
    QWidget* tabFecharHorarios = nullptr;
    QLineEdit* edtInicial = nullptr;
    QLineEdit* edtFinal = nullptr;
    QComboBox* edtIntervalo = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* edtUmHorarioExtra = nullptr;
    QPushButton* btnAbrirUmHorarioExtra = nullptr;
    QTableWidget* gridHorarios = nullptr;
    QTableWidget* gridFecharHorarios = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnFechar = nullptr;

    QVector<TAgendaDoEditor> m_agendas; // item k of the list is m_agendas[k - 1]
    TAlteracaoDeHorarios m_alteracao;
    int HorarioSelecionado = 0;
    int HorarioSelecionadoFechar = 0;
};
