-- Changing a user and withdrawing a role are for an Admin. Row security alone lets such a
-- statement from anybody else pass over no rows, and the caller would be told it was done;
-- here it is refused, as a grant by a non-Admin already is, whatever rows it names. Statements
-- made outside a request (the owner's SQL, auth.admin_create_user) carry no caller and pass.
create or replace function public.require_admin() returns trigger
language plpgsql
set search_path = ''
as $$
begin
    if auth.uid() is not null and not public.has_role('Admin') then
        raise exception 'only an Admin may change users and withdraw roles'
            using errcode = '42501';
    end if;
    return null;
end
$$;

drop trigger if exists users_admin_only on public.users;
create trigger users_admin_only
    before update on public.users
    for each statement execute function public.require_admin();

drop trigger if exists user_roles_admin_only on public.user_roles;
create trigger user_roles_admin_only
    before delete on public.user_roles
    for each statement execute function public.require_admin();
