-- The clinic always keeps an active Admin: withdrawing the last Admin role of an active user, or
-- deactivating the last active Admin, would leave nobody who can administer users from the
-- program, and only SQL on the database could mend it. Only statements that take an Admin away
-- are checked, so a database still waiting for its first Admin takes its other changes. Definer
-- rights: the check must see every user, whatever the caller may read.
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
    if admin_taken_away and not exists (
            select from public.users u join public.user_roles r on r.user_id = u.id
            where u.ativo and r.role = 'Admin') then
        raise exception 'the clinic must keep at least one active Admin'
            using errcode = '42501',
                  hint = 'Grant the Admin role to another active user first.';
    end if;
    return null;
end
$$;

drop trigger if exists user_roles_keep_an_admin on public.user_roles;
create trigger user_roles_keep_an_admin
    after delete on public.user_roles
    referencing old table as removed
    for each statement execute function public.keep_an_active_admin();

drop trigger if exists users_keep_an_admin on public.users;
create trigger users_keep_an_admin
    after update on public.users
    referencing old table as before_rows new table as after_rows
    for each statement execute function public.keep_an_active_admin();
