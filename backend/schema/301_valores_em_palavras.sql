-- The rule against negatives of 277 said its refusal with the column's name ("O valor de
-- preco_compra ...") and let a NaN through (it sorts above every number). Each column now comes
-- with the words the desk knows it by, a NaN or an infinity is refused as the guard of 300
-- refuses it, and the rule reaches the money and rates it missed: a payment's deduction and
-- rates and a payment type's, every factor, a refund's value. Percentages stay within 0 to 100.
-- A payment's own value keeps its sign (a reversal is a negative payment). Only values a write
-- sets are looked at, as before.
--
-- Arguments, in pairs: the column, then its words. A leading "+" on the column marks one that
-- must be above 0, a leading "%" a percentage.
create or replace function public.valores_nao_negativos() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    i integer;
    argumento text;
    coluna text;
    rotulo text;
    valor numeric;
begin
    for i in 0 .. tg_nargs - 1 by 2 loop
        argumento := tg_argv[i];
        rotulo := tg_argv[i + 1];
        coluna := ltrim(argumento, '+%');
        valor := (to_jsonb(new) ->> coluna)::numeric;
        if valor is null
           or (tg_op = 'UPDATE' and to_jsonb(old) -> coluna = to_jsonb(new) -> coluna) then
            continue;
        end if;
        if valor in ('NaN', 'Infinity', '-Infinity') then
            raise exception 'Valor inválido.' using errcode = 'PT409';
        elsif argumento like '+%' and valor <= 0 then
            raise exception '%: o valor deve ser maior que zero.', rotulo using errcode = 'PT409';
        elsif argumento like '\%%' and valor > 100 then
            raise exception '%: o valor deve estar entre 0 e 100.', rotulo
                using errcode = 'PT409';
        elsif valor < 0 then
            raise exception '%: o valor não pode ser negativo.', rotulo using errcode = 'PT409';
        end if;
    end loop;
    return new;
end
$$;

drop trigger valores_nao_negativos on public.produtos_entrada;
create trigger valores_nao_negativos before insert or update on public.produtos_entrada
    for each row execute function public.valores_nao_negativos(
        '+quantidade', 'Quantidade', 'preco_compra', 'Preço de compra');
drop trigger valores_nao_negativos on public.produtos_saida;
create trigger valores_nao_negativos before insert or update on public.produtos_saida
    for each row execute function public.valores_nao_negativos(
        '+quantidade', 'Quantidade', 'preco_custo', 'Preço de custo', 'preco_venda',
        'Preço de venda');
drop trigger valores_nao_negativos on public.cirurgia_produtos;
create trigger valores_nao_negativos before insert or update on public.cirurgia_produtos
    for each row execute function public.valores_nao_negativos(
        'quantidade', 'Quantidade', 'preco_custo', 'Preço de custo', 'custo_na_cirurgia',
        'Custo na cirurgia', 'valor_venda', 'Valor de venda', 'quantidade_gasta',
        'Quantidade gasta', 'valor_por_unidade', 'Valor por unidade');
drop trigger valores_nao_negativos on public.tipo_cirurgia_produtos;
create trigger valores_nao_negativos before insert or update on public.tipo_cirurgia_produtos
    for each row execute function public.valores_nao_negativos('quantidade', 'Quantidade');
drop trigger valores_nao_negativos on public.cirurgia_autorizacoes;
create trigger valores_nao_negativos before insert or update on public.cirurgia_autorizacoes
    for each row execute function public.valores_nao_negativos(
        'quantidade', 'Quantidade', 'quantidade_autorizada', 'Quantidade autorizada', 'valor',
        'Valor', 'fator', 'Fator');
drop trigger valores_nao_negativos on public.plano_de_saude_procedimentos;
create trigger valores_nao_negativos before insert or update
    on public.plano_de_saude_procedimentos
    for each row execute function public.valores_nao_negativos(
        'custo', 'Custo', 'quantidade', 'Quantidade', 'valor', 'Valor', 'co', 'CO',
        'repasse_fixo', 'Repasse fixo', 'fator', 'Fator');
drop trigger valores_nao_negativos on public.cirurgia_taxas;
create trigger valores_nao_negativos before insert or update on public.cirurgia_taxas
    for each row execute function public.valores_nao_negativos('valor', 'Valor da taxa de sala');
drop trigger valores_nao_negativos on public.tipo_cirurgia_taxas;
create trigger valores_nao_negativos before insert or update on public.tipo_cirurgia_taxas
    for each row execute function public.valores_nao_negativos('valor', 'Valor da taxa de sala');
drop trigger valores_nao_negativos on public.cirurgia_repasse;
create trigger valores_nao_negativos before insert or update on public.cirurgia_repasse
    for each row execute function public.valores_nao_negativos('valor', 'Valor do repasse');
drop trigger valores_nao_negativos on public.produtos;
create trigger valores_nao_negativos before insert or update on public.produtos
    for each row execute function public.valores_nao_negativos(
        'qdade_minima', 'Quantidade mínima');
drop trigger valores_nao_negativos on public.produtos_estoque;
create trigger valores_nao_negativos before insert or update on public.produtos_estoque
    for each row execute function public.valores_nao_negativos('preco_medio', 'Preço médio');

create trigger valores_nao_negativos before insert or update on public.cirurgia_pagamento
    for each row execute function public.valores_nao_negativos(
        'deducao', 'Dedução', '%imposto_percentual', 'Imposto (%)', '%taxa01_percentual',
        'Taxa 01 (%)', 'taxa02_valor', 'Taxa 02 (R$)', 'taxa03_valor', 'Taxa 03 (R$)');
create trigger valores_nao_negativos before insert or update on public.tipo_pagamento
    for each row execute function public.valores_nao_negativos(
        '%impostos_percentual', 'Imposto (%)', '%taxa01_percentual', 'Taxa 01 (%)',
        'taxa02_valor', 'Taxa 02 (R$)', 'taxa03_valor', 'Taxa 03 (R$)');
create trigger valores_nao_negativos before insert or update on public.agendamentos_autorizacoes
    for each row execute function public.valores_nao_negativos('fator', 'Fator');
create trigger valores_nao_negativos before insert or update on public.procedimentos
    for each row execute function public.valores_nao_negativos('fator', 'Fator');
create trigger valores_nao_negativos before insert or update on public.reembolsos
    for each row execute function public.valores_nao_negativos('valor', 'Valor do reembolso');
