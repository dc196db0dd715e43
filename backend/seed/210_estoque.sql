-- The stock of the demo: enough products to page through, the companies with their addresses,
-- entries and exits of every kind over the past months. The balances are the back end's: they
-- follow from these entries and exits.
set client_encoding = 'UTF8';
begin;

update public.produtos_fabricantes
   set cep = '04538-132',
       endereco = 'Avenida Brigadeiro Faria Lima, Itaim Bibi, de 3253 ao fim - lado ímpar, São Paulo - SP'
 where razao_social = 'Óptica Cirúrgica Indústria Ltda.';
update public.produtos_fabricantes
   set cep = '13015-000',
       endereco = 'Rua Barão de Jaguara, Centro, até 1480 - lado par, Campinas - SP'
 where razao_social = 'Farmacêutica São Lucas S.A.';
update public.fornecedores
   set cep = '01310-100',
       endereco = 'Avenida Paulista, Bela Vista, de 612 a 1510 - lado par, São Paulo - SP'
 where razao_social = 'Distribuidora Médica Paulista Ltda.';

insert into public.produtos_fabricantes (razao_social, cnpj, telefone01, email, cep, endereco, ativo) values
    ('Lentes do Vale Indústria Ltda.', '22.333.444/0001-55', '(12) 3921-0000', 'contato@lentesdovale.com.br',
     '22021-001', 'Avenida Atlântica, Copacabana, de 1662 a 2460 - lado par, Rio de Janeiro - RJ', true),
    ('Suturas Antigas S.A. (não fornece mais)', '33.444.555/0001-66', null, null, null, null, false);

insert into public.fornecedores (razao_social, cnpj, telefone01, email, cep, endereco, observacoes) values
    ('Oftalmo Suprimentos Mineira Ltda.', '44.555.666/0001-77', '(31) 3222-1010', 'vendas@oftalmominas.com.br',
     '30130-000', 'Avenida Afonso Pena, Centro, até 1211 - lado ímpar, Belo Horizonte - MG',
     'Entrega às terças e quintas.' || chr(10) || 'Pedido mínimo: R$ 500,00.');

-- Units and kinds from the register's own lists.
insert into public.produtos
    (descricao, codigo_barras, forma_farmaceutica, conteudo_apresentacao, conteudo, qdade_minima,
     aviso_vencimento, tipo_produto, med_controlado, ativo) values
    ('Lente intraocular dobrável +18,0 D', '7890000000080', 'unidade(s)', 'unidade(s)', 1, 1, 60, 'Material', false, true),
    ('Lente intraocular dobrável +19,5 D', '7890000000097', 'unidade(s)', 'unidade(s)', 1, 1, 60, 'Material', false, true),
    ('Lente intraocular dobrável +20,0 D', '7890000000103', 'unidade(s)', 'unidade(s)', 1, 2, 60, 'Material', false, true),
    ('Lente intraocular dobrável +23,0 D', '7890000000110', 'unidade(s)', 'unidade(s)', 1, 1, 60, 'Material', false, true),
    ('Lente intraocular dobrável +24,5 D', '7890000000127', 'unidade(s)', 'unidade(s)', 1, 1, 60, 'Material', false, true),
    ('Lente intraocular tórica +21,5 D', '7890000000134', 'unidade(s)', 'unidade(s)', 1, 1, 90, 'Material', false, true),
    ('Anel de tensão capsular', '7890000000141', 'unidade(s)', 'unidade(s)', 1, 2, 90, 'Material', false, true),
    ('Cânula de irrigação 27G', '7890000000158', 'unidade(s)', 'unidade(s)', 1, 10, 120, 'Material', false, true),
    ('Lâmina de faca 2,75 mm', '7890000000165', 'caixa(s)', 'unidade(s)', 6, 2, 120, 'Material', false, true),
    ('Lâmina de faca 15 graus', '7890000000172', 'caixa(s)', 'unidade(s)', 6, 2, 120, 'Material', false, true),
    ('Campo cirúrgico oftálmico', '7890000000189', 'unidade(s)', 'unidade(s)', 1, 20, 180, 'Material', false, true),
    ('Luva cirúrgica estéril 7,5', '7890000000196', 'par', 'par', 1, 30, 180, 'Material', false, true),
    ('Fio de seda 8-0', '7890000000202', 'caixa(s)', 'unidade(s)', 12, 1, 90, 'Material', false, true),
    ('Fio de vicryl 8-0', '7890000000219', 'caixa(s)', 'unidade(s)', 12, 1, 90, 'Material', false, true),
    ('Gaze estéril 7,5 x 7,5 cm', '7890000000226', 'bolsa(s)', 'unidade(s)', 10, 20, 180, 'Material', false, true),
    ('Seringa 3 ml', '7890000000233', 'unidade(s)', 'ml', 3, 30, 180, 'Material', false, true),
    ('Seringa 5 ml', '7890000000240', 'unidade(s)', 'ml', 5, 30, 180, 'Material', false, true),
    ('Agulha 30G', '7890000000257', 'caixa(s)', 'unidade(s)', 100, 1, 180, 'Material', false, true),
    ('Esponja de celulose', '7890000000264', 'caixa(s)', 'unidade(s)', 10, 2, 120, 'Material', false, true),
    ('Tampão ocular', '7890000000271', 'unidade(s)', 'unidade(s)', 1, 20, 180, 'Material', false, true),
    ('Protetor ocular acrílico', '7890000000288', 'unidade(s)', 'unidade(s)', 1, 10, 0, 'Material', false, true),
    ('Blefarostato descartável', '7890000000295', 'unidade(s)', 'unidade(s)', 1, 5, 180, 'Material', false, true),
    ('Lente de contato terapêutica', '7890000000301', 'unidade(s)', 'unidade(s)', 1, 5, 90, 'Material', false, true),
    ('Bisturi descartável nº 11', '7890000000318', 'caixa(s)', 'unidade(s)', 10, 1, 180, 'Material', false, false),
    ('Colírio de moxifloxacino 0,5%', '7890000000325', 'frasco(s)', 'ml', 5, 5, 30, 'Medicamento', false, true),
    ('Colírio de prednisolona 1%', '7890000000332', 'frasco(s)', 'ml', 5, 5, 30, 'Medicamento', false, true),
    ('Colírio de tropicamida 1%', '7890000000349', 'frasco(s)', 'ml', 5, 3, 30, 'Medicamento', false, true),
    ('Colírio de fenilefrina 10%', '7890000000356', 'frasco(s)', 'ml', 5, 3, 30, 'Medicamento', false, true),
    ('Iodopovidona 5% oftálmica', '7890000000363', 'frasco(s)', 'ml', 30, 2, 30, 'Medicamento', false, true),
    ('Lidocaína gel 2%', '7890000000370', 'bisnaga(s)', 'mg', 30, 3, 30, 'Medicamento', false, true),
    ('Cefuroxima 750 mg', '7890000000387', 'ampola(s)', 'mg', 750, 5, 30, 'Medicamento', false, true),
    ('Acetilcolina intraocular 1%', '7890000000394', 'ampola(s)', 'ml', 2, 2, 30, 'Medicamento', false, true),
    ('Diazepam 10 mg', '7890000000400', 'comprimido(s)', 'mg', 10, 10, 30, 'Medicamento', true, true);

-- Entries of the new products, with batches bought at two prices.
create temporary table entradas_estoque (
    produto text, lote text, dias_atras integer, quantidade integer, preco_compra numeric, validade integer
) on commit drop;
insert into entradas_estoque values
    ('Lente intraocular dobrável +20,0 D', 'LIO20-3101', 100, 4, 1400.00, 500),
    ('Lente intraocular dobrável +20,0 D', 'LIO20-3101', 40, 2, 760.00, 500),
    ('Lente intraocular tórica +21,5 D', 'TOR21-0042', 70, 2, 3600.00, 600),
    ('Campo cirúrgico oftálmico', 'CMP-2207', 110, 50, 750.00, 700),
    ('Luva cirúrgica estéril 7,5', 'LUV-8812', 95, 100, 450.00, 400),
    ('Seringa 3 ml', 'SER3-551', 80, 100, 65.00, 900),
    ('Gaze estéril 7,5 x 7,5 cm', 'GAZ-0190', 60, 40, 120.00, 800),
    ('Colírio de moxifloxacino 0,5%', 'MOX-7731', 90, 20, 480.00, 200),
    ('Colírio de prednisolona 1%', 'PRD-1180', 85, 15, 315.00, 15),
    ('Colírio de tropicamida 1%', 'TRP-0032', 50, 10, 210.00, 240),
    ('Iodopovidona 5% oftálmica', 'IOD-5005', 65, 6, 150.00, 120),
    ('Cefuroxima 750 mg', 'CEF-7500', 55, 10, 230.00, 300),
    ('Diazepam 10 mg', 'DZP-1010', 45, 20, 36.00, 400),
    ('Tampão ocular', 'TMP-0404', 120, 3, 45.00, 700);

insert into public.produtos_entrada
    (produto_id, fabricante_id, data, descricao, lote, forma_farmaceutica, conteudo_apresentacao,
     nf_numero, nf_serie, codigo_barras, quantidade, preco_compra, conteudo, data_fabricacao, data_validade)
select p.id, f.id, current_date - e.dias_atras, p.descricao, e.lote, p.forma_farmaceutica,
       p.conteudo_apresentacao, (41000 + row_number() over (order by e.dias_atras desc))::text, '2',
       p.codigo_barras, e.quantidade, e.preco_compra, p.conteudo,
       current_date - e.dias_atras - 60, current_date + e.validade
from entradas_estoque e
join public.produtos p on p.descricao = e.produto
join public.produtos_fabricantes f
  on f.razao_social = case when p.descricao like 'Lente%' then 'Lentes do Vale Indústria Ltda.'
                           when p.tipo_produto = 'Material' then 'Óptica Cirúrgica Indústria Ltda.'
                           else 'Farmacêutica São Lucas S.A.' end
order by e.dias_atras desc;

-- Exits of every kind over the past months; the eye patches' batch ends at 0.
create temporary table saidas_estoque (
    produto text, lote text, dias_atras integer, quantidade numeric, tipo text, preco_venda numeric
) on commit drop;
insert into saidas_estoque values
    ('Campo cirúrgico oftálmico', 'CMP-2207', 100, 4, 'Uso em cirurgia', 0),
    ('Campo cirúrgico oftálmico', 'CMP-2207', 80, 6, 'Uso em cirurgia', 0),
    ('Campo cirúrgico oftálmico', 'CMP-2207', 45, 5, 'Uso em cirurgia', 0),
    ('Campo cirúrgico oftálmico', 'CMP-2207', 20, 2, 'Perda', 0),
    ('Luva cirúrgica estéril 7,5', 'LUV-8812', 90, 10, 'Uso comum ', 0),
    ('Luva cirúrgica estéril 7,5', 'LUV-8812', 60, 12, 'Uso comum ', 0),
    ('Luva cirúrgica estéril 7,5', 'LUV-8812', 30, 8, 'Uso em cirurgia', 0),
    ('Luva cirúrgica estéril 7,5', 'LUV-8812', 10, 1, 'Troca', 0),
    ('Seringa 3 ml', 'SER3-551', 75, 20, 'Uso comum ', 0),
    ('Seringa 3 ml', 'SER3-551', 35, 15, 'Uso comum ', 0),
    ('Seringa 3 ml', 'SER3-551', 5, 2, 'Perda', 0),
    ('Gaze estéril 7,5 x 7,5 cm', 'GAZ-0190', 50, 0.5, 'Uso comum ', 0),
    ('Gaze estéril 7,5 x 7,5 cm', 'GAZ-0190', 25, 3, 'Uso em cirurgia', 0),
    ('Colírio de moxifloxacino 0,5%', 'MOX-7731', 80, 3, 'Venda', 38.00),
    ('Colírio de moxifloxacino 0,5%', 'MOX-7731', 40, 2, 'Venda', 38.00),
    ('Colírio de moxifloxacino 0,5%', 'MOX-7731', 12, 1, 'Uso em cirurgia', 0),
    ('Colírio de prednisolona 1%', 'PRD-1180', 70, 2, 'Venda', 32.00),
    ('Colírio de prednisolona 1%', 'PRD-1180', 15, 1, 'Vencido', 0),
    ('Colírio de tropicamida 1%', 'TRP-0032', 40, 2, 'Uso comum ', 0),
    ('Colírio de tropicamida 1%', 'TRP-0032', 18, 1, 'Troca', 0),
    ('Iodopovidona 5% oftálmica', 'IOD-5005', 60, 1, 'Uso em cirurgia', 0),
    ('Iodopovidona 5% oftálmica', 'IOD-5005', 28, 1, 'Uso em cirurgia', 0),
    ('Cefuroxima 750 mg', 'CEF-7500', 50, 2, 'Uso em cirurgia', 0),
    ('Cefuroxima 750 mg', 'CEF-7500', 22, 1, 'Perda', 0),
    ('Diazepam 10 mg', 'DZP-1010', 40, 4, 'Uso em cirurgia', 0),
    ('Diazepam 10 mg', 'DZP-1010', 9, 2, 'Uso em cirurgia', 0),
    ('Lente intraocular dobrável +20,0 D', 'LIO20-3101', 30, 1, 'Uso em cirurgia', 0),
    ('Lente intraocular tórica +21,5 D', 'TOR21-0042', 25, 1, 'Venda', 2400.00),
    ('Tampão ocular', 'TMP-0404', 100, 1, 'Uso comum ', 0),
    ('Tampão ocular', 'TMP-0404', 60, 2, 'Uso em cirurgia', 0);

-- The cost of an exit is its batch's average price when it left; rows go in date order, so
-- each exit sees the balance of the ones before it.
insert into public.produtos_saida
    (produto_id, produto_estoque_id, data, descricao, lote, codigo_barras, quantidade, preco_custo,
     preco_venda, tipo_de_saida, data_validade)
select p.id, b.id, current_date - s.dias_atras, p.descricao, s.lote, p.codigo_barras, s.quantidade,
       b.preco_medio, s.preco_venda, s.tipo, b.data_validade
from saidas_estoque s
join public.produtos p on p.descricao = s.produto
join public.produtos_estoque b on b.produto_id = p.id and b.lote = s.lote
order by s.dias_atras desc;
commit;
