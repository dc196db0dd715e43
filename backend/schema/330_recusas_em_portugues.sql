-- The refusals of the users window reached the desk in English, after the window's own words.
-- They now say it in the clinic's language; the rules are those of 120 and 275 unchanged.
create or replace function public.require_admin() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is not null and not public.has_role('Admin') then
        raise exception 'Só um administrador pode alterar usuários e retirar papéis.'
            using errcode = '42501';
    end if;
    return null;
end
$$;

create or replace function public.keep_an_active_admin() returns trigger
language plpgsql security definer
set search_path = ''
as $$
declare
    admin_taken_away boolean;
begin
    if tg_table_name = 'user_roles' then
        select exists (select from removed r join public.users u on u.id = r.user_id
                       where r.role = 'Admin' and u.ativo)
            into admin_taken_away;
    else
        select exists (select from before_rows b join after_rows a on a.id = b.id
                       where b.ativo and not a.ativo
                         and exists (select from public.user_roles r
                                     where r.user_id = b.id and r.role = 'Admin'))
            into admin_taken_away;
    end if;
    if not admin_taken_away then
        return null;
    end if;
    -- Each statement of this function reads afresh, so the count below sees what a removal that
    -- held the lock before has committed.
    perform pg_advisory_xact_lock(hashtext('public.keep_an_active_admin'));
    if not exists (
            select from public.users u join public.user_roles r on r.user_id = u.id
            where u.ativo and r.role = 'Admin') then
        raise exception 'A clínica precisa manter ao menos um administrador ativo.'
            using errcode = '42501',
                  hint = 'Dê o papel de administrador a outro usuário ativo antes.';
    end if;
    return null;
end
$$;
