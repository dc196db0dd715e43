-- The triggers that run with the owner's rights before row security is checked (a surgery's room,
-- an entry's batch) read rows the caller may not: a signed-in account without a role, or one
-- set inactive, learnt from their answers which rooms are busy and which products exist before
-- row security refused the row. Such a caller is refused first, with the refusal row security
-- gives, so that every answer is the same. Triggers of one event fire in the order of their
-- names: "acesso_da_equipe" comes before the others of these tables. Statements made outside a
-- request (the seed, the owner's SQL) carry no caller and pass.
create function public.acesso_da_equipe() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is not null and not public.is_active_user() then
        raise exception 'new row violates row-level security policy for table "%"', tg_table_name
            using errcode = '42501';
    end if;
    return new;
end
$$;

create trigger acesso_da_equipe before insert or update on public.cirurgias
    for each row execute function public.acesso_da_equipe();
create trigger acesso_da_equipe before insert or update on public.produtos_entrada
    for each row execute function public.acesso_da_equipe();
