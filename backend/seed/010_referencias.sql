-- Demo data: reference lists. The three demo accounts (admin@, medico@ and recepcao@clinica.local)
-- exist before these files run; rows that belong to a person name the account by its e-mail.
set client_encoding = 'UTF8';
begin;

update public.users set conselho_profissional = 'CRM-SP 123456'
where email = 'medico@clinica.local';

-- Colours are texts "$00BBGGRR", as the client paints them.
insert into public.agendamentos_tipos (tipo_procedimento, cor, descricao, icone, ordem, ativo) values
    ('Consulta', '$00F0C896', 'Consulta', 'consulta', 1, true),
    ('Consulta', '$00B4E6B4', 'Retorno', 'retorno', 2, true),
    ('Exame', '$00FFE0B0', 'Exames complementares', 'exame', 3, true),
    ('Procedimento', '$00A0D8FF', 'Procedimento a laser', 'laser', 4, true),
    ('Cirurgia', '$008080FF', 'Avaliação pré-operatória', 'cirurgia', 5, true),
    ('Cirurgia', '$00C0C0FF', 'Pós-operatório', 'pos', 6, true),
    ('Lente de contato', '$00E0E0E0', 'Adaptação de lente de contato', 'lente', 7, false);

insert into public.plano_de_saude (nome, ativo, registro_ans, cep, endereco, telefone, nome_contato) values
    ('Vida Plena Saúde', true, '412345', '01310-100', 'Avenida Paulista, n. 1000, Bela Vista, São Paulo - SP',
     '(11) 3333-4000', 'Fernanda Ribeiro'),
    ('Particular', true, null, null, null, null, null);

insert into public.plano_de_saude_tabelas (plano_de_saude_id, descricao, ativo, data_inicio)
select p.id, t.descricao, t.ativo, current_date - t.dias
from public.plano_de_saude p
join (values ('Vida Plena Saúde', 'Tabela 2025', false, 400),
             ('Vida Plena Saúde', 'Tabela 2026', true, 30),
             ('Particular', 'Valores da clínica', true, 400)) as t (plano, descricao, ativo, dias)
  on t.plano = p.nome;

-- The same procedures in every table, priced per table.
insert into public.plano_de_saude_procedimentos
    (plano_de_saude_tabela_id, descricao, codigo_tuss, custo, fator, numero_auxiliares, ordem,
     porte_anestesico, tipo_procedimento, porte, quantidade, valor, co, faturar_guia, repasse_fixo)
select t.id, p.descricao, p.codigo_tuss, 0, 1, p.auxiliares, p.ordem, p.porte_anestesico, p.tipo,
       p.porte, 1,
       round(p.valor * case t.descricao when 'Tabela 2025' then 0.9
                                        when 'Valores da clínica' then 1.5 else 1 end, 2),
       null, p.guia, p.repasse
from public.plano_de_saude_tabelas t
cross join (values
    ('Consulta oftalmológica', '10101012', 0, 1, null, 'Consulta', null, 180.00, false, 60.00),
    ('Mapeamento de retina', '41301250', 0, 2, null, 'Exame', '1A', 95.00, true, null),
    ('Tonometria', '41301315', 0, 3, null, 'Exame', '1A', 40.00, true, null),
    ('Biometria ultrassônica', '41501012', 0, 4, null, 'Exame', '2B', 120.00, true, null),
    ('Tomografia de coerência óptica (OCT)', '41501144', 0, null, null, 'Exame', '3A', 210.00, true, null),
    ('Campimetria computadorizada', '41301030', 0, null, null, 'Exame', '2A', 110.00, true, null),
    ('Capsulotomia a laser (Yag)', '30306019', 0, 5, '1', 'Procedimento', '4A', 380.00, true, 150.00),
    ('Facoemulsificação com implante de lente intraocular', '30306027', 1, 6, '3', 'Cirurgia', '9B',
     2650.00, true, 900.00),
    ('Exérese de pterígio', '30301173', 0, 7, '2', 'Cirurgia', '5A', 890.00, true, 300.00),
    ('Adaptação de lente de contato', '30307040', 0, null, null, 'Lente de contato', null, 150.00, false,
     null)) as p (descricao, codigo_tuss, auxiliares, ordem, porte_anestesico, tipo, porte, valor, guia,
                  repasse);

insert into public.procedimentos
    (descricao, codigo_tuss, custo, fator, numero_auxiliares, ordem, porte_anestesico, quantidade,
     tipo_procedimento, valor, co, porte)
select descricao, codigo_tuss, custo, fator, numero_auxiliares, ordem, porte_anestesico, quantidade,
       tipo_procedimento, valor, co, porte
from public.plano_de_saude_procedimentos
where plano_de_saude_tabela_id = (select id from public.plano_de_saude_tabelas where descricao = 'Tabela 2026');

insert into public.tipo_cirurgia_taxas (descricao, valor, ativo) values
    ('Facoemulsificação', 1200.00, true),
    ('Pterígio', 650.00, true),
    ('Calázio', 300.00, true),
    ('Vitrectomia', 2400.00, false);

insert into public.tipo_pagamento
    (descricao, impostos_percentual, taxa01_percentual, taxa02_valor, taxa03_valor, pode_dividir) values
    ('Dinheiro', 0, 0, 0, 0, false),
    ('Pix', 6.00, 0, 0, 0, false),
    ('Cartão de débito', 6.00, 1.50, 0, 0, false),
    ('Cartão de crédito', 6.00, 3.20, 0.50, 0, true),
    ('Convênio', 6.00, 0, 0, 0, false);
-- One row per register that is no longer in use: the registers list it, the choices do not.
insert into public.tipo_pagamento
    (descricao, impostos_percentual, taxa01_percentual, taxa02_valor, taxa03_valor, pode_dividir, ativo)
    values ('Cheque', 0, 0, 0, 0, false, false);

insert into public.contas_recebimento (descricao, banco, agencia, numero) values
    ('Banco do Brasil - conta movimento', '001', '1234', '56789-0'),
    ('Itaú - conta clínica', '341', '0987', '12345-6');
insert into public.contas_recebimento (descricao, banco, agencia, numero, ativo) values
    ('Caixa - conta antiga', '104', '0001', '00123-4', false);

insert into public.extrato_local_da_despesa (descricao) values
    ('Clínica'), ('Centro cirúrgico'), ('Administração');
insert into public.extrato_local_da_despesa (descricao, ativo) values ('Consultório antigo', false);
insert into public.extrato_plano_de_contas (descricao) values
    ('Aluguel'), ('Materiais cirúrgicos'), ('Salários'), ('Impostos'), ('Manutenção de equipamentos');
insert into public.extrato_plano_de_contas (descricao, ativo) values ('Telefonia fixa', false);

-- Catalogue procedures that no price table holds yet, for adding to a table.
insert into public.procedimentos
    (descricao, codigo_tuss, custo, fator, numero_auxiliares, ordem, porte_anestesico, quantidade,
     tipo_procedimento, valor, co, porte) values
    ('Trabeculectomia', '30310083', 0, 1, 1, null, '3', 1, 'Cirurgia', 1800.00, null, '7C'),
    ('Crosslinking de córnea', '30304040', 0, 1, 0, null, '2', 1, 'Procedimento', 1500.00, null, '6B'),
    ('Paquimetria ultrassônica', '41301226', 0, 1, 0, null, null, 1, 'Exame', 60.00, null, '1B');

commit;
