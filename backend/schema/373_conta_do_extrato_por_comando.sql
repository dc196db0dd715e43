-- A line's account was a foreign key, looked up line by line: a year's statement of 10,000 lines
-- sent in batches of 150 looked the same account up 10,000 times, a sixth of what the database
-- spent on the import. The accounts a command's lines name are now looked up once per command,
-- with the key's hold on them: a colleague deleting an account while an import of its lines is
-- under way waits for it and is then refused (`cadastro_em_uso`), and lines written after their
-- account went are refused, in the key's code (23503) and the desk's words for it.
alter table public.extrato drop constraint extrato_conta_id_fkey;

create function public.contas_dos_lancamentos() returns trigger
language plpgsql
security definer
set search_path = ''
as $$
begin
    -- Each account named is held as the key held it (for key share: its other columns may
    -- change, it may not go) until the command's transaction ends; one already gone is not
    -- found.
    if exists (select from (select distinct l.conta_id from lancamentos l
                             where l.conta_id is not null) n
                where not exists (select from public.contas_recebimento c
                                   where c.id = n.conta_id
                                     for key share of c)) then
        raise exception 'O registro a que ele se liga não existe mais.' using errcode = '23503';
    end if;
    return null;
end
$$;
revoke all on function public.contas_dos_lancamentos() from anon, public;

create trigger contas_dos_lancamentos_novos after insert on public.extrato
    referencing new table as lancamentos
    for each statement execute function public.contas_dos_lancamentos();
create trigger contas_dos_lancamentos_alterados after update on public.extrato
    referencing new table as lancamentos
    for each statement execute function public.contas_dos_lancamentos();
