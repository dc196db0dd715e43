-- A year's bank statement is 10,000 lines sent in batches of 150, and each line paid for rules
-- that almost never refuse it: two trigger functions (each saving and restoring its search path,
-- one turning the row into JSON and then text) and a key column that folded the description
-- with two normalisations and two regular expressions. The database took twice as long per
-- batch as before lines named their account. The rules, their messages and the stored keys are
-- the same; what a line that breaks no rule costs is less.

-- A trigger's condition is evaluated by the database itself, with no function called: the
-- functions now run only for a line they refuse (or, on an update, one whose number may be
-- refused), and say what they said. The names, and so the order in which the two refusals are
-- tried on a line that breaks both, are kept. The number columns are named here: a number column
-- added to the statement later is named in this condition too (the schema's tests list one that
-- is not).
drop trigger lancamento_com_conta on public.extrato;
create trigger lancamento_com_conta before insert on public.extrato
    for each row when (new.conta_id is null)
    execute function public.lancamento_com_conta();

-- A number column of fixed scale refuses the infinities itself; "NaN" is the only value left.
drop trigger numeros_finitos on public.extrato;
create trigger numeros_finitos before insert or update on public.extrato
    for each row when (new.valor = 'NaN'::numeric or new.saldo = 'NaN'::numeric)
    execute function public.numeros_finitos();

-- The description as the key compares it: accents folded, lower case, the ASCII blanks collapsed
-- and trimmed, as before. A description of Latin-1 letters with single spaces (what banks send)
-- needs neither the composition after the accents are dropped nor the blanks' expression, whose
-- results would be the text itself: a plain ASCII text is only lowered; a text with accents has
-- the marks its letters decompose into dropped. Any other text is folded as before.
create function public.chave_da_descricao(descricao text) returns text
language sql immutable parallel safe
as $$
    select case
        when descricao ~ '[^\x01-\x08\x0e-\xff]|  '
        then btrim(regexp_replace(lower(public.sem_acentos(descricao)), '[ \t\n\r\f\v]+', ' ', 'g'))
        when octet_length(descricao) = char_length(descricao)
        then btrim(lower(descricao))
        else btrim(lower(regexp_replace(normalize(descricao, NFD), '[\u0300-\u036f]', '', 'g')))
    end
$$;
revoke all on function public.chave_da_descricao(text) from anon, public;
grant execute on function public.chave_da_descricao(text) to authenticated;

-- A generated column's expression cannot be changed in place: the column and the key are made
-- again, each stored line's key computed anew to the same value.
alter table public.extrato drop constraint extrato_linha_key;
alter table public.extrato drop column descricao_chave;
alter table public.extrato
    add column descricao_chave text generated always as (public.chave_da_descricao(descricao)) stored;
alter table public.extrato
    add constraint extrato_linha_key
    unique nulls not distinct (conta_id, banco, agencia, numero, descricao_chave, fitid,
                               documento, data, valor, ocorrencia);
