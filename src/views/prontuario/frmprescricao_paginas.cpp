// What medicine pages and exam request pages share: the sheet, its place in the row of sheets,
// the select and delete buttons, and the title and date, which are stored when left.
#include "views/prontuario/frmprescricao.h"

#include "componentes/dica.h"
#include "componentes/kit.h"
#include "core/gravacao.h"
#include "core/mascara.h"
#include "platform/dialogs.h"
#include "platform/memtable/memorytable.h"
#include "views/prontuario/prescricaoexames.h"
#include "views/prontuario/prescricaomedicamentos.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

void tamanhoDaFonte(QWidget* w, int pontos) {
    QFont fonte = w->font();
    fonte.setPointSize(pontos);
    w->setFont(fonte);
}

} // namespace

void TfrmPrescricao::CriarPagina(TPaginas tipo, TPaginaPrescricao& pagina, int numero,
                                 const QString& nome, const QString& pacienteId,
                                 const QString& Titulo, const QString& Data) {
    const int posicao = numero - 1;
    const int esquerda = EsquerdaDaNovaPagina(FolhasDe(PaginasDoTipo(tipo)), numero);
    auto* folha = Nomeado(new QFrame(Area(tipo)->widget()), "pnlPagina");
    folha->setProperty("posicao", posicao);
    folha->setProperty("exames", tipo == TPaginas::Exames);
    folha->setAutoFillBackground(true);
    QPalette branco = folha->palette();
    branco.setColor(QPalette::Window, Qt::white);
    folha->setPalette(branco);
    folha->move(esquerda, 10);
    folha->resize(LarguraDaPagina, folha->height());

    pagina.pnlPagina = folha;
    pagina.pnlButtons = NovoPainel(folha, "pnlButtons");
    pagina.pnlButtons->setFixedHeight(54);
    pagina.pnlCabecalho = NovoPainel(folha, "pnlCabecalho");
    pagina.pnlCabecalho->setFixedHeight(110);
    pagina.pnlData = NovoPainel(folha, "pnlData");
    pagina.pnlData->setFixedHeight(60);
    pagina.pnlConteudo = Novo<QScrollArea>(folha, "pnlConteudo");
    pagina.pnlConteudo->setFrameShape(QFrame::NoFrame);
    pagina.pnlConteudo->setWidgetResizable(true);
    pagina.pnlConteudo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* conteudo = new QWidget;
    conteudo->setAutoFillBackground(true);
    conteudo->setPalette(branco);
    auto* linhas = new QVBoxLayout(conteudo);
    linhas->setContentsMargins(0, 0, 0, 0);
    linhas->setSpacing(0);
    linhas->addStretch();
    pagina.pnlConteudo->setWidget(conteudo);
    auto* layout = new QVBoxLayout(folha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pagina.pnlButtons);
    layout->addWidget(pagina.pnlCabecalho);
    layout->addWidget(pagina.pnlConteudo, 1);
    layout->addWidget(pagina.pnlData);

    pagina.lblPacienteNome = NovoRotulo(pagina.pnlCabecalho, "lblPacienteNome", nome);
    tamanhoDaFonte(pagina.lblPacienteNome, 18);
    pagina.lblPacienteNome->setGeometry(28, 2, LarguraDaPagina - 56, 34);
    pagina.lblPacienteId = NovoRotulo(pagina.pnlCabecalho, "lblPacienteId", pacienteId);
    tamanhoDaFonte(pagina.lblPacienteId, 10);
    pagina.lblPacienteId->setGeometry(30, 38, 200, 22);
    pagina.edtTitulo = Nomeado(new QLineEdit(Titulo, pagina.pnlCabecalho), "edtTitulo");
    tamanhoDaFonte(pagina.edtTitulo, 10);
    pagina.edtTitulo->setAlignment(Qt::AlignCenter);
    pagina.edtTitulo->setGeometry(60, 65, LarguraDaPagina - 120, 30);

    pagina.btnImprimir = NovoBotao(pagina.pnlButtons, "btnImprimir", "Imprimir");
    pagina.btnImprimir->setGeometry(LarguraDaPagina - 102, 10, 94, 40);
    pagina.btnApagar = NovoBotao(pagina.pnlButtons, "btnApagar", "Apagar");
    pagina.btnApagar->setGeometry(LarguraDaPagina - 204, 10, 94, 40);
    pagina.btnSelecionar = Novo<QToolButton>(pagina.pnlButtons, "btnSelecionar");
    pagina.btnSelecionar->setCheckable(true);
    pagina.btnSelecionar->setGeometry(16, 10, 124, 40);
    for (QWidget* botao :
         {static_cast<QWidget*>(pagina.btnImprimir), static_cast<QWidget*>(pagina.btnApagar),
          static_cast<QWidget*>(pagina.btnSelecionar)}) {
        tamanhoDaFonte(botao, 10);
        botao->setFocusPolicy(Qt::NoFocus);
    }

    pagina.edtData = Nomeado(new QLineEdit(Data, pagina.pnlData), "edtData");
    pagina.edtData->setAlignment(Qt::AlignCenter);
    pagina.edtData->setGeometry(LarguraDaPagina - 110, 12, 100, 30);
    UsarMascaraData(pagina.edtData);
    pagina.edtTitulo->installEventFilter(this);
    pagina.edtData->installEventFilter(this);
    // A locked consultation's medicine pages are read and printed only.
    if (tipo == TPaginas::Medicamentos && Prontuario.Bloqueado) {
        pagina.edtTitulo->setReadOnly(true);
        pagina.edtData->setReadOnly(true);
        pagina.btnApagar->hide();
    }

    connect(pagina.btnSelecionar, &QToolButton::clicked, this,
            [this, tipo, posicao] { OnSelecionarPaginaClick(tipo, posicao); });
    connect(pagina.btnApagar, &QPushButton::clicked, this,
            [this, tipo, posicao] { OnApagarPaginaClick(tipo, posicao); });
    connect(pagina.btnImprimir, &QPushButton::clicked, this,
            [this, tipo, posicao] { OnImprimirClick(tipo, posicao); });
    folha->show();
    MostrarSelecao(PaginasDoTipo(tipo), Selecionada(tipo));
    AjustarArea(tipo);
}

QScrollArea* TfrmPrescricao::Area(TPaginas tipo) const {
    return tipo == TPaginas::Medicamentos ? ScrollBoxMedicamentos : ScrollBoxExames;
}

QList<const TPaginaPrescricao*> TfrmPrescricao::PaginasDoTipo(TPaginas tipo) const {
    return tipo == TPaginas::Medicamentos ? Paginas(PaginasMedicamentos) : Paginas(PaginasExames);
}

int& TfrmPrescricao::Selecionada(TPaginas tipo) {
    return tipo == TPaginas::Medicamentos ? MedicamentosPaginaSelecionada : ExamesPaginaSelecionada;
}

TMemoryTable* TfrmPrescricao::Rx(TPaginas tipo) const {
    return tipo == TPaginas::Medicamentos ? mRxMedicamentos : mRxExames;
}

void TfrmPrescricao::AjustarArea(TPaginas tipo) {
    QScrollArea* area = Area(tipo);
    // Room below the sheets for the area's own horizontal scroll bar.
    const int altura = area->height() - 20 - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int direita = 0;
    for (const TPaginaPrescricao* pagina : PaginasDoTipo(tipo))
        if (pagina->pnlPagina) {
            pagina->pnlPagina->resize(LarguraDaPagina, altura);
            if (pagina->NaTela())
                direita = std::max(direita, pagina->pnlPagina->x() + LarguraDaPagina);
        }
    area->widget()->resize(std::max(area->viewport()->width(), direita + 16), altura + 20);
}

void TfrmPrescricao::OnSelecionarPaginaClick(TPaginas tipo, int posicao) {
    const QList<const TPaginaPrescricao*> paginas = PaginasDoTipo(tipo);
    Selecionada(tipo) = paginas.at(posicao)->btnSelecionar->isChecked() ? posicao + 1 : -1;
    MostrarSelecao(paginas, Selecionada(tipo));
}

void TfrmPrescricao::OnApagarPaginaClick(TPaginas tipo, int posicao) {
    const int numero = NumeroNaTela(FolhasDe(PaginasDoTipo(tipo)), posicao);
    if (!Dialogs::Question("Deseja apagar a página " + QString::number(numero) + "?"))
        return;
    // A medicine page's stored lines go with it, or it would come back with the consultation's
    // pages the next time the window opens.
    if (tipo == TPaginas::Medicamentos) {
        const TGravacao gravacao = Apagar_LinhasDeMedicamentos(IdsDaPagina(posicao));
        AvisarGravacao(gravacao, FalhaAoApagar);
        if (!gravacao.gravado())
            return;
    }
    const QList<const TPaginaPrescricao*> paginas = PaginasDoTipo(tipo);
    QList<TFolha> folhas = FolhasDe(paginas);
    Selecionada(tipo) = ApagarFolha(folhas, posicao);
    MoverFolhas(paginas, folhas);
    MostrarSelecao(paginas, Selecionada(tipo));
    TMemoryTable* rx = Rx(tipo);
    for (int i = rx->recordCount() - 1; i >= 0; --i)
        if (rx->record(i).asInteger("pagina") == posicao) {
            rx->setRecNo(i);
            rx->deleteRow();
        }
    AjustarArea(tipo);
}

void TfrmPrescricao::OnTituloExit(TPaginas tipo, int posicao) {
    const QString titulo = PaginasDoTipo(tipo).at(posicao)->edtTitulo->text();
    const qint64 paciente = Paciente.Id;
    const qint64 consulta = Prontuario.Id;
    const TGravacao gravacao =
        tipo == TPaginas::Medicamentos
            ? SalvarAlteracoesTituloPrescricaoDeMedicamento(paciente, consulta, posicao + 1,
                                                            IdsDaPagina(posicao), titulo)
            : SalvarAlteracoesTituloExames(paciente, consulta, titulo);
    PaginaGravada(tipo, posicao, gravacao, "titulo", titulo);
}

void TfrmPrescricao::OnDataExit(TPaginas tipo, int posicao) {
    QLineEdit* edit = PaginasDoTipo(tipo).at(posicao)->edtData;
    if (edit->text().isEmpty())
        return;
    QDate data;
    try {
        data = TextoParaData(edit->text());
    } catch (const TEntradaInvalida& e) {
        Dialogs::Message(e.mensagem());
        // Back into the box once the focus has settled where the user sent it.
        QTimer::singleShot(0, edit, [edit] { edit->setFocus(); });
        return;
    }
    const qint64 paciente = Paciente.Id;
    const qint64 consulta = Prontuario.Id;
    const TGravacao gravacao =
        tipo == TPaginas::Medicamentos
            ? SalvarAlteracoesDataPrescricaoDeMedicamento(paciente, consulta, posicao + 1,
                                                          IdsDaPagina(posicao), data)
            : SalvarAlteracoesDataExames(paciente, consulta, data);
    PaginaGravada(tipo, posicao, gravacao, "data", data);
}

void TfrmPrescricao::PaginaGravada(TPaginas tipo, int posicao, const TGravacao& gravacao,
                                   const QString& campo, const QVariant& valor) {
    AvisarGravacao(gravacao, tipo == TPaginas::Medicamentos
                                 ? QStringLiteral("Não foi possível salvar a página.")
                                 : QStringLiteral("Não foi possível salvar os exames."));
    if (!gravacao.gravado())
        return;
    AtualizarLinhasDaPagina(tipo, posicao, campo, valor);
    // Each line reached carries a new version: the next save of one names it, and is not taken
    // for another station's change.
    if (tipo == TPaginas::Medicamentos)
        MedicamentosTomarLinhasGravadas(gravacao);
}

void TfrmPrescricao::AtualizarLinhasDaPagina(TPaginas tipo, int posicao, const QString& campo,
                                             const QVariant& valor) {
    TMemoryTable* rx = Rx(tipo);
    for (int i = 0; i < rx->recordCount(); ++i)
        if (rx->record(i).asInteger("pagina") == posicao) {
            rx->setRecNo(i);
            rx->field(campo).setValue(valor);
            rx->post();
        }
}

QWidget* TfrmPrescricao::CriarLinha(TPaginas tipo, QWidget* parent, const QString& texto,
                                    const QString& memoTexto, QPushButton*& apagar,
                                    QLineEdit*& edit, QPlainTextEdit*& memo) {
    const bool exames = tipo == TPaginas::Exames;
    auto* linha = NovoPainel(parent, exames ? "pnlExame" : "pnlMedicamento");
    apagar = NovoBotao(linha, "btnApagar", {});
    apagar->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    apagar->setFixedSize(exames ? 36 : 34, 34);
    apagar->setFocusPolicy(Qt::NoFocus);
    Dica(apagar, "Apagar");
    edit = Nomeado(new QLineEdit(texto, linha), exames ? "edtExame" : "edtMedicamento");
    QFont negrito = edit->font();
    negrito.setBold(true);
    edit->setFont(negrito);
    memo = Nomeado(new QPlainTextEdit(memoTexto, linha), exames ? "edtObs" : "edtPosologia");
    memo->setTabChangesFocus(true);
    if (!exames && Prontuario.Bloqueado) {
        edit->setReadOnly(true);
        memo->setReadOnly(true);
        apagar->hide();
    }
    AjustarAlturaDoMemo(memo, QChar(), {});
    linha->setFixedHeight(38 + memo->maximumHeight() + 4);
    for (QObject* observado :
         {static_cast<QObject*>(linha), static_cast<QObject*>(edit), static_cast<QObject*>(memo)})
        observado->installEventFilter(this);
    connect(apagar, &QPushButton::clicked, this, [this, exames, linha] {
        if (exames)
            OnExamesApagarClick(linha);
        else
            OnMedicamentosApagarClick(linha);
    });
    return linha;
}

void TfrmPrescricao::AjustarAlturaDoMemo(QPlainTextEdit* memo, QChar Key,
                                         const QList<QWidget*>& crescem) {
    if (Key.isNull()) {
        memo->setFixedHeight(AlturaDoMemo(LinhasDoTexto(memo->toPlainText())));
    } else if (Key == QChar(13)) {
        // Each new line makes room for itself; deleting lines or pasting text resizes nothing.
        for (QWidget* w : QList<QWidget*>{memo} + crescem)
            w->setFixedHeight(w->maximumHeight() + 20);
    }
}

void TfrmPrescricao::SairDoCampo(QWidget* campo) {
    // Only a page's fields hold typing to store. Any other widget that had the focus (the empty
    // area under a page's lines, a list, a tab) has none, and neither has a line on its way out.
    static const QStringList campos{"edtTitulo",    "edtData",  "edtMedicamento",
                                    "edtPosologia", "edtExame", "edtObs"};
    if (!campo || !campos.contains(campo->objectName()))
        return;
    QWidget* folha = Acima(campo, "pnlPagina");
    if (!folha)
        return;
    const TPaginas tipo =
        folha->property("exames").toBool() ? TPaginas::Exames : TPaginas::Medicamentos;
    if (tipo == TPaginas::Medicamentos && Prontuario.Bloqueado)
        return;
    const int posicao = folha->property("posicao").toInt();
    const QString nome = campo->objectName();
    if (nome == "edtTitulo")
        OnTituloExit(tipo, posicao);
    else if (nome == "edtData")
        OnDataExit(tipo, posicao);
    else if (campo->parentWidget() && campo->parentWidget()->property("apagando").toBool())
        return;
    else if (tipo == TPaginas::Medicamentos)
        OnMedicamentosLinhaExit(campo);
    else
        OnExamesLinhaExit(campo);
}
