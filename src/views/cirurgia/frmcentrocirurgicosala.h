#pragma once

#include "views/cirurgia/cirurgia.h"
#include "views/cirurgia/cirurgiadados.h"

#include <QByteArray>
#include <QDialog>
#include <QJsonArray>
#include <QString>

class QCheckBox;
class QComboBox;
class TCaixaDeNumero;
class TTextoGuardado;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;
class TMemoryTable;
class TMemoryTableModel;

// The sheet being worked on: the surgery it was opened for and its operative record, emptied
// when it closes so the next sheet starts from nothing.
namespace frmcentrocirurgicosala {
extern TCirurgia Cirurgia;
extern TCirurgiaDados CirurgiaDados;
} // namespace frmcentrocirurgicosala

// The surgical-room sheet of one booked surgery, kept while it is performed: its room fees and
// the materials and medicines used, each taken from a stock batch, and the operative
// description it prints.
class TfrmCentroCirurgicoSala : public QDialog {
    Q_OBJECT
public:
    // Sets the sheet's surgery, creates the window owned by `owner`, shows it modally and frees
    // it once it has closed.
    static void Abrir(QWidget* owner, const TCirurgia& cirurgia);

    explicit TfrmCentroCirurgicoSala(QWidget* owner = nullptr);
    ~TfrmCentroCirurgicoSala() override;

    // Room fees.
    void GetCirurgiaTaxas(qint64 cirurgiaId);
    void InserirTaxaDeSala(qint64 cirurgiaId);

    // Operative data.
    void Get_CirurgiaDados(qint64 cirurgiaId);
    // True when nothing was left to store: unchanged, or stored now.
    bool Salvar_AlteracoesEmCirurgiaDados();

    // Materials and their stock exits.
    void Get_Produtos(const QString& item);
    void Get_CirurgiaProdutos(qint64 cirurgiaId);
    void Abrir_PanelInserirCirurgiaProdutos(bool visivel);
    void InserirCirurgiaProdutos();
    void Abrir_EscolherLote(bool visivel, qint64 produtoId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    QWidget* CriarCabecalho();
    QWidget* CriarMateriais();
    QWidget* CriarOperatorio();
    void CriarPainelInserir();
    void CriarPainelEscolherLote();
    void MostrarCabecalho();

    void ApagarTaxaDeSala();

    // False when the reply is refused; `linhas` then untouched.
    void Carregar_CirurgiaDadosNoDataSet(const QByteArray& lista);
    // The id and version of the surgery's operative row as the back end holds them now (id 0:
    // none), without touching what the box shows; false when they could not be read.
    bool BuscarIdDaCirurgiaDados(TCirurgiaDados& dados);
    void Button1Click();
    QVariant frReport1GetValue(const QString& ParName) const;

    void Carregar_ProdutosNoDataSet(const QByteArray& lista);
    void Carregar_CirurgiaProdutosNoDataSet(const QByteArray& lista);
    void gridCirurgiaProdutosCellClick(const QString& campo);
    // The save hook of the materials' list, for its current row.
    bool Salvar_AlteracoesEmCirurgiaProdutos();
    void Apagar_ProdutoCirurgia(qint64 produtoCirurgiaId);
    // "Cancelar baixa": the material's exit, as the list read it.
    void Apagar_ProdutosSaida(qint64 saidaId, qint64 versao);
    // Makes the exit from the material the creation stored (`linhas`, its reply) or, with
    // `linhas` empty, from the batch chosen in the chooser for the current material. True when
    // it was stored.
    bool InserirProdutoSaida(const QJsonArray& linhas);
    // False when the back end refused: the chooser then holds another product's batches.
    bool Get_ProdutoEstoque(qint64 produtoId);
    void gridEscolherLoteCellClick();
    void RegistrarLoteSemDarBaixa(qint64 cirurgiaProdutosId, const QString& lote,
                                  const QDate& validade);
    // Puts a floating panel at 60 % of the window, centred.
    void CentrarPainel(QWidget* painel);
    // The product list closed: a new search is needed for the next item.
    void FecharListaDeProdutos();
    void EsconderPaineis();

    bool m_semDadosOperatorios = false; // a load of this opening found no operative row
    // A save of the operative row is under way: the box losing its focus to the save's own
    // message does not save again.
    bool m_salvandoDados = false;

    TTextoGuardado* lblPaciente = nullptr;
    QLabel* lblTelefone = nullptr;
    TTextoGuardado* lblCirurgia = nullptr;
    QLabel* lblData = nullptr;
    TTextoGuardado* lblProfissional = nullptr;
    QTabWidget* pageControl = nullptr;
    QWidget* tabMatMed = nullptr;
    QWidget* tabOperatorio = nullptr;

    QComboBox* cbTaxaSala = nullptr;
    QPushButton* btnInserirTaxaSala = nullptr;
    QTableView* gridTaxaSala = nullptr;
    TMemoryTable* mTaxas = nullptr;

    QLineEdit* edtPesquisarProtudos = nullptr;
    QTableView* gridListaProdutos = nullptr;
    TMemoryTable* mProdutos = nullptr;
    QTableView* gridCirurgiaProdutos = nullptr;
    TMemoryTableModel* m_modeloMateriais = nullptr;
    // The quantity of the material whose batch is being chosen, shown on each of its batches.
    double m_quantidadeUsada = 0;
    TMemoryTable* mCirurgiaProdutos = nullptr;

    QWidget* pnlInserirCirurgiaProdutos = nullptr;
    QLineEdit* edtPanelInserirCirurgiaProdutosNumeroSerie = nullptr;
    TCaixaDeNumero* edtPanelInserirCirurgiaProdutosQuantidadeInteiro = nullptr;
    TCaixaDeNumero* edtPanelInserirCirurgiaProdutosQuantidadeFracionado = nullptr;
    QLabel* lblFormaFarmaceutica = nullptr;
    QLabel* lblConteudoApresentacao = nullptr;
    QLabel* lblDescricaoProduto = nullptr;
    QPushButton* btnConfirmar = nullptr;

    QWidget* pnlEscolherLote = nullptr;
    QLabel* lblEscolherLote = nullptr;
    QTableView* gridEscolherLote = nullptr;
    TMemoryTable* mProdutosEstoque = nullptr;

    QCheckBox* ckbComplicacao = nullptr;
    QPlainTextEdit* mmDescricaoCirurgica = nullptr;
};
