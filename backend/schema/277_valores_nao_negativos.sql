-- Quantities, prices and values that count or price things are never negative: the windows
-- refuse a negative entry, and the back end refuses the same from any client. A stock entry or
-- exit moves at least one unit. A trigger rather than a check: a refused value answers 409, as
-- every rule a request can break (a check would answer 400, which the client takes for a lost
-- sign-in). Only values a write sets are looked at, so rows stored before this rule are left
-- as they are until a value of theirs is changed.
--
-- Arguments: the columns that may not be negative; a leading "+" marks one that must be above 0.
create function public.valores_nao_negativos() returns trigger
language plpgsql
set search_path = ''
as $$
declare
    argumento text;
    coluna text;
    valor numeric;
begin
    foreach argumento in array tg_argv loop
        coluna := ltrim(argumento, '+');
        valor := (to_jsonb(new) ->> coluna)::numeric;
        if valor is null
           or (tg_op = 'UPDATE' and to_jsonb(old) -> coluna = to_jsonb(new) -> coluna) then
            continue;
        end if;
        if argumento like '+%' and valor <= 0 then
            raise exception 'O valor de % deve ser maior que zero.', coluna
                using errcode = 'PT409';
        elsif valor < 0 then
            raise exception 'O valor de % não pode ser negativo.', coluna
                using errcode = 'PT409';
        end if;
    end loop;
    return new;
end
$$;

create trigger valores_nao_negativos before insert or update on public.produtos_entrada
    for each row execute function public.valores_nao_negativos('+quantidade', 'preco_compra');
create trigger valores_nao_negativos before insert or update on public.produtos_saida
    for each row execute function public.valores_nao_negativos(
        '+quantidade', 'preco_custo', 'preco_venda');
create trigger valores_nao_negativos before insert or update on public.cirurgia_produtos
    for each row execute function public.valores_nao_negativos(
        'quantidade', 'preco_custo', 'custo_na_cirurgia', 'valor_venda', 'quantidade_gasta',
        'valor_por_unidade');
create trigger valores_nao_negativos before insert or update on public.tipo_cirurgia_produtos
    for each row execute function public.valores_nao_negativos('quantidade');
create trigger valores_nao_negativos before insert or update on public.cirurgia_autorizacoes
    for each row execute function public.valores_nao_negativos(
        'quantidade', 'quantidade_autorizada', 'valor');
create trigger valores_nao_negativos before insert or update
    on public.plano_de_saude_procedimentos
    for each row execute function public.valores_nao_negativos(
        'custo', 'quantidade', 'valor', 'co', 'repasse_fixo');
create trigger valores_nao_negativos before insert or update on public.cirurgia_taxas
    for each row execute function public.valores_nao_negativos('valor');
create trigger valores_nao_negativos before insert or update on public.tipo_cirurgia_taxas
    for each row execute function public.valores_nao_negativos('valor');
create trigger valores_nao_negativos before insert or update on public.cirurgia_repasse
    for each row execute function public.valores_nao_negativos('valor');
create trigger valores_nao_negativos before insert or update on public.produtos
    for each row execute function public.valores_nao_negativos('qdade_minima');
create trigger valores_nao_negativos before insert or update on public.produtos_estoque
    for each row execute function public.valores_nao_negativos('preco_medio');

-- A batch's balance may fall below zero by its exits (an exit is never refused for want of
-- stock), but no request sets it there: a correction typed as a negative balance is refused as
-- the values above are. A save that sends a balance already below zero unchanged passes.
create function public.estoque_digitado_nao_negativo() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    -- Entries and exits move the balance from their own triggers, one level down.
    if auth.uid() is not null and pg_trigger_depth() = 1 and new.estoque < 0
       and (tg_op = 'INSERT' or new.estoque <> old.estoque) then
        raise exception 'O estoque de um lote não pode ser negativo.' using errcode = 'PT409';
    end if;
    return new;
end
$$;

create trigger estoque_digitado_nao_negativo before insert or update of estoque
    on public.produtos_estoque
    for each row execute function public.estoque_digitado_nao_negativo();
