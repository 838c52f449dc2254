/*
 * Holds the fixed table of 35 menu functions and two lookups into it. table() builds the list
 * once, and byAction and byCode scan it in order. They return a pointer into that static list,
 * which stays valid for the whole run.
 */
#include "function_codes.h"

namespace functions {

const std::vector<FunctionEntry>& table() {
    // A function-local static is built on first call, and C++11 makes that initialisation
    // thread-safe. Codes ascend and match functions::Code. The title can differ from the caption,
    // as for code 35.
    static const std::vector<FunctionEntry> all = {
        {"act_client_fh", "信息综合查询", "", 1, "信息综合查询"},
        {"act_stat_mx", "财务流水帐", "", 2, "财务流水帐"},
        {"act_df", "订房登记", "", 4, "订房登记"},
        {"act_start_system", "基本设置", "", 5, "基本设置"},
        {"act_plcb", "批量抄表", "", 9, "批量抄表"},
        {"act_client_lr", "客户资料", "", 13, "客户资料"},
        {"act_client_fw", "房屋信息", "Ctrl+F", 14, "房屋信息"},
        {"act_other_sbpc", "其他收入", "", 17, "其它收入"},
        {"act_help_about", "供 应 商", "", 22, "供应商"},
        {"act_client_into", "客户入住纠正", "Ctrl+R", 26, "客户入住纠正"},
        {"act_sf_cb", "每月抄表", "F2", 27, "每月抄表"},
        {"act_sf", "租户交钱", "Ctrl+M", 28, "租户交钱"},
        {"act_opr_edit", "操作员管理", "", 35, "操作员"},
        {"act_change_pwd", "更改密码", "", 40, "更改密码"},
        {"act_close", "退出", "", 41, "退出"},
        {"act_databack", "数据备份", "Ctrl+B", 42, "数据备份"},
        {"act_datarestore", "数据恢复", "", 43, "数据恢复"},
        {"act_qry_cb", "抄表浏览", "", 52, "抄表数据浏览"},
        {"act_qry_money", "收费浏览", "", 53, "房屋收费浏览"},
        {"act_base_hx", "房屋类型", "", 66, "房屋类型"},
        {"act_base_maintp", "主页...", "", 68, "主页..."},
        {"act_base_add", "房屋楼栋", "", 81, "房屋楼栋设置"},
        {"act_other_whtype", "支出类型", "", 83, "支出类型"},
        {"act_other_wh", "其他支出", "", 84, "支出"},
        {"act_sftf", "退房信息纠正", "", 87, "退房信息纠正"},
        {"act_qry_tf", "退房浏览", "", 90, "退房浏览"},
        {"act_kzt", "基础设置", "", 109, "基础设置"},
        {"act_qry1", "数据浏览", "", 110, "数据浏览"},
        {"act_cwjz", "收费纠正", "", 111, "收费纠正"},
        {"act_sf1", "收费数据纠正", "", 112, "收费数据纠正"},
        {"act_qry_rz", "客户入住浏览", "", 113, "客户入住浏览"},
        {"act_fwsb", "房屋设备查看", "", 201, "房屋设备查看"},
        {"act_qtsr_type", "收入类型", "", 203, "其他收入类型"},
        {"act_dx", "短信群发收费通知", "", 300, "短信群发收费通知"},
        {"act_sflx", "收费类型", "", 305, "收费类型"},
    };
    return all;
}

const FunctionEntry* byAction(const QString& action) {
    // The scan is linear, and the first entry whose action matches is returned.
    for (const FunctionEntry& e : table())
        if (e.action == action)
            return &e;
    return nullptr;
}

// Each code appears once, so at most one entry matches.
const FunctionEntry* byCode(int code) {
    for (const FunctionEntry& e : table())
        if (e.code == code)
            return &e;
    return nullptr;
}

} // namespace functions
