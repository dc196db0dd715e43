#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QModelIndex;
class QPushButton;
class QTabWidget;
class QTableView;
class TMemoryTable;

// The header of one insurer guide, as last read.
struct TCirurgiaGuiaSADT {
    qint64 id = 0;
    qint64 paciente_id = 0;
    qint64 cirurgia_id = 0;
    QString numero_guia_principal;
    QDate data_autorizacao;
    QString senha;
    QDate data_validade_senha;
    QString numero_guia_operadora;
    QString numero_carteira;
    QDate validade_carteira;
    QString nome;
};

// The procedures of one surgery billed through an insurer guide, grouped by guide: procedures
// still without a guide can be marked, and a guide's main number looked up.
class TfrmGerarGuiaSADT : public QDialog {
    Q_OBJECT
public:
    // Creates the window for the surgery, owned by `owner`, shows it modally and frees it.
    static void Abrir(QWidget* owner, qint64 cirurgiaId);

    TfrmGerarGuiaSADT(qint64 cirurgiaId, QWidget* owner = nullptr);

    void GetCirurgiaAutorizacoes(qint64 cirurgiaId);
    void CarregarCirurgiasAutorizacoesNoDataSet(const QByteArray& json);
    void gridAutorizacoesCellClick(const QModelIndex& index);
    void GetCirurgiaGuiasSADT(const QString& id);
    void CarregarCirurgiasGuiasSADTNoDataSet(const QByteArray& json);

    TMemoryTable* mAutorizacoes = nullptr;

private:
    void Marcar(const QString& situacao);

    // The ids of the procedures marked on screen; they only enable "Gerar guia".
    QStringList AutorizacaoesSelecionadas;
    TCirurgiaGuiaSADT CirurgiaGuiaSADT;

    qint64 m_cirurgiaId;
    QTabWidget* pgGuias = nullptr;
    QTableView* gridAutorizacoes = nullptr;
    QLineEdit* edtNumeroGuiaPrincipal = nullptr;
    QPushButton* btnGerarGuia = nullptr;
};
